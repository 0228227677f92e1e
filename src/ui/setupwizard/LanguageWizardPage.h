#pragma once

#include "ui/setupwizard/BaseWizardPage.h"

class LanguageSelectionWidget;
class SettingsServices;

// Asks for the interface language; the choice is stored on Next.
class LanguageWizardPage : public BaseWizardPage {
    Q_OBJECT
public:
    struct Services {
        // The launcher settings and languages it works on; null: nothing is stored.
        SettingsServices* settings = nullptr;
    };

    explicit LanguageWizardPage(Services services, QWidget* parent = nullptr);
    ~LanguageWizardPage() override;

    bool wantsRefreshButton() override;
    void refresh() override;
    bool validatePage() override;
    void retranslate() override;

private:
    Services m_services;
    LanguageSelectionWidget* mainWidget = nullptr;
};
