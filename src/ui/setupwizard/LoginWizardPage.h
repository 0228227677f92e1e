#pragma once

#include "ui/setupwizard/BaseWizardPage.h"

// Tells the user that playing needs a Microsoft account and offers to sign
// one in, made the default account. Going on without one is allowed.
class LoginWizardPage : public BaseWizardPage {
    Q_OBJECT
public:
    explicit LoginWizardPage(QWidget* parent = nullptr);
    ~LoginWizardPage() override;

    void initializePage() override;
    bool validatePage() override;
    void retranslate() override;

private slots:
    void on_pushButton_clicked();

private:
    struct Form;
    Form* ui;
};
