#pragma once

#include "ui/pages/BasePageProvider.h"

#include <QObject>

class MinecraftInstance;

// The pages of one instance's window, in their fixed order.
class InstancePageProvider : public QObject, public BasePageProvider {
    Q_OBJECT
public:
    explicit InstancePageProvider(MinecraftInstance* instance) : m_instance(instance) {}

    QList<BasePage*> getPages() override;
    QString dialogTitle() override;

private:
    MinecraftInstance* m_instance;
};
