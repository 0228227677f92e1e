#pragma once

#include "ui/pages/BasePage.h"
#include "ui/pages/instance/ExternalResourcesPage.h"

#include <QWidget>

class DataPackPage;
class MinecraftInstance;
class QVBoxLayout;

// The instance-wide data pack folder, shown while the instance turns it on.
// The inner page is rebuilt whenever the folder setting or its path changes,
// since the instance then hands out a new folder model.
class GlobalDataPackPage : public QWidget, public BasePage {
public:
    // Handed on to the inner page.
    using Services = ExternalResourcesPage::Services;

    GlobalDataPackPage(MinecraftInstance* instance, Services services, QWidget* parent = nullptr);

    QString displayName() const override;
    QIcon icon() const override;
    QString id() const override { return QStringLiteral("datapacks"); }
    QString helpPage() const override;
    bool shouldDisplay() const override;
    bool apply() override;
    void opened() override;
    void closed() override;
    void setParentContainer(BasePageContainer* container) override;

    void updateContent();
    DataPackPage* innerPageForTests() const { return m_page; }

private:
    bool isSelected() const;

    MinecraftInstance* m_instance;
    Services m_services;
    DataPackPage* m_page = nullptr;
    QVBoxLayout* m_layout;
};
