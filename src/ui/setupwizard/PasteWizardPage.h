#pragma once

#include "ui/setupwizard/BaseWizardPage.h"

class SettingsServices;

// Tells the user that the default paste service changed and asks whether to
// keep the old one.
class PasteWizardPage : public BaseWizardPage {
    Q_OBJECT
public:
    struct Services {
        // The launcher settings it stores into; null: nothing is stored.
        SettingsServices* settings = nullptr;
    };

    explicit PasteWizardPage(Services services, QWidget* parent = nullptr);
    ~PasteWizardPage() override;

    void initializePage() override;
    bool validatePage() override;
    void retranslate() override;

private:
    struct Form;
    Services m_services;
    Form* ui = nullptr;
};
