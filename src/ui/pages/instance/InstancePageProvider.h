#pragma once

#include "ui/UiServices.h"
#include "ui/pages/BasePageProvider.h"

#include <QObject>

class MinecraftInstance;

// The pages of one instance's window, in their fixed order.
class InstancePageProvider : public QObject, public BasePageProvider {
    Q_OBJECT
public:
    // Each page is handed the services it uses from `services`.
    InstancePageProvider(MinecraftInstance* instance, const UiServices& services)
        : m_instance(instance), m_services(services)
    {}

    QList<BasePage*> getPages() override;
    QString dialogTitle() override;

private:
    MinecraftInstance* m_instance;
    UiServices m_services;
};
