#pragma once

#include "ui/setupwizard/BaseWizardPage.h"

class SettingsServices;

// Asks once whether the launcher may download and pick Java by itself.
class AutoJavaWizardPage : public BaseWizardPage {
    Q_OBJECT
public:
    struct Services {
        // The launcher settings it stores into; null: nothing is stored.
        SettingsServices* settings = nullptr;
    };

    explicit AutoJavaWizardPage(Services services, QWidget* parent = nullptr);
    ~AutoJavaWizardPage() override;

    void initializePage() override;
    bool validatePage() override;
    void retranslate() override;

private:
    struct Form;
    Services m_services;
    Form* ui = nullptr;
};
