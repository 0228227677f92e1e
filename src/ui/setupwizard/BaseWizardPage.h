#pragma once

#include <QWizardPage>

// A page of the first-run setup wizard. Sets its texts again on a language change.
class BaseWizardPage : public QWizardPage {
    Q_OBJECT
public:
    explicit BaseWizardPage(QWidget* parent = nullptr);

    // Whether the wizard shows a refresh button for this page.
    virtual bool wantsRefreshButton();
    virtual void refresh();
    virtual void retranslate() = 0;

protected:
    void changeEvent(QEvent* event) override;
};
