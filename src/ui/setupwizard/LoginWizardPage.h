#pragma once

#include "ui/setupwizard/BaseWizardPage.h"

class AccountSignIn;
class GameServices;

// Tells the user that playing needs a Microsoft account and offers to sign
// one in, made the default account. Going on without one is allowed.
class LoginWizardPage : public BaseWizardPage {
    Q_OBJECT
public:
    struct Services {
        // Runs the sign-in; null: the button does nothing.
        AccountSignIn* signIn = nullptr;
        // The accounts the new one joins; null: it is dropped.
        GameServices* game = nullptr;
    };

    explicit LoginWizardPage(Services services, QWidget* parent = nullptr);
    ~LoginWizardPage() override;

    void initializePage() override;
    bool validatePage() override;
    void retranslate() override;

private slots:
    void on_pushButton_clicked();

private:
    struct Form;
    Services m_services;
    Form* ui;
};
