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
    bool event(QEvent* event) override;

private:
    // The wizard's smallest size: a floor, raised to what its parts need.
    void updateMinimum();
    BaseWizardPage* getBasePage(int id);
    BaseWizardPage* getCurrentBasePage();
};
