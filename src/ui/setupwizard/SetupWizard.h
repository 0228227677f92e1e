#pragma once

#include <QWizard>

class BaseWizardPage;

// The first-run setup window: the pages start-up found needed, no Cancel,
// and a refresh button for the pages that want one.
class SetupWizard : public QWizard {
    Q_OBJECT
public:
    explicit SetupWizard(QWidget* parent = nullptr);
    ~SetupWizard() override;

    void retranslate();

private slots:
    void pageChanged(int id);

protected:
    void changeEvent(QEvent* event) override;

private:
    BaseWizardPage* getBasePage(int id);
    BaseWizardPage* getCurrentBasePage();
};
