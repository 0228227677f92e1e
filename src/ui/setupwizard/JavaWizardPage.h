#pragma once

#include "ui/setupwizard/BaseWizardPage.h"
#include "ui/setupwizard/JavaWizardWidget.h"


// Asks how Java is found and how much memory the game gets.
class JavaWizardPage : public BaseWizardPage {
    Q_OBJECT
public:
    // The settings it stores into, and what its Java widget is handed.
    using Services = JavaWizardWidget::Services;

    explicit JavaWizardPage(Services services, QWidget* parent = nullptr);
    ~JavaWizardPage() override;

    bool wantsRefreshButton() override;
    void refresh() override;
    void initializePage() override;
    bool validatePage() override;
    void retranslate() override;

private:
    Services m_services;
    JavaWizardWidget* m_java_widget = nullptr;
};
