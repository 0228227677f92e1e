#pragma once

#include "ui/setupwizard/BaseWizardPage.h"

// Tells the user that the default paste service changed and asks whether to
// keep the old one.
class PasteWizardPage : public BaseWizardPage {
    Q_OBJECT
public:
    explicit PasteWizardPage(QWidget* parent = nullptr);
    ~PasteWizardPage() override;

    void initializePage() override;
    bool validatePage() override;
    void retranslate() override;

private:
    struct Form;
    Form* ui = nullptr;
};
