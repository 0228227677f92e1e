#pragma once

#include "ui/setupwizard/BaseWizardPage.h"

// Asks once whether the launcher may download and pick Java by itself.
class AutoJavaWizardPage : public BaseWizardPage {
    Q_OBJECT
public:
    explicit AutoJavaWizardPage(QWidget* parent = nullptr);
    ~AutoJavaWizardPage() override;

    void initializePage() override;
    bool validatePage() override;
    void retranslate() override;

private:
    struct Form;
    Form* ui = nullptr;
};
