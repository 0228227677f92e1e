#pragma once

#include "ui/setupwizard/BaseWizardPage.h"

class LanguageSelectionWidget;

// Asks for the interface language; the choice is stored on Next.
class LanguageWizardPage : public BaseWizardPage {
    Q_OBJECT
public:
    explicit LanguageWizardPage(QWidget* parent = nullptr);
    ~LanguageWizardPage() override;

    bool wantsRefreshButton() override;
    void refresh() override;
    bool validatePage() override;
    void retranslate() override;

private:
    LanguageSelectionWidget* mainWidget = nullptr;
};
