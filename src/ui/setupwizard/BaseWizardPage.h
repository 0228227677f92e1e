#pragma once

#include <QWizardPage>

// A page of the first-run setup wizard. Sets its texts again on a language
// change. It has no meta-object of its own, so each page translates in its
// own class's context; the wizard recognises pages by a run-time type check.
class BaseWizardPage : public QWizardPage {
public:
    explicit BaseWizardPage(QWidget* parent = nullptr);

    // Whether the wizard shows a refresh button for this page.
    virtual bool wantsRefreshButton();
    virtual void refresh();
    virtual void retranslate() = 0;

protected:
    void changeEvent(QEvent* event) override;
};
