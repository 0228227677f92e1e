#pragma once

#include "ui/setupwizard/BaseWizardPage.h"

class JavaWizardWidget;

// Asks how Java is found and how much memory the game gets.
class JavaWizardPage : public BaseWizardPage {
    Q_OBJECT
public:
    explicit JavaWizardPage(QWidget* parent = nullptr);
    ~JavaWizardPage() override;

    bool wantsRefreshButton() override;
    void refresh() override;
    void initializePage() override;
    bool validatePage() override;
    void retranslate() override;

private:
    JavaWizardWidget* m_java_widget = nullptr;
};
