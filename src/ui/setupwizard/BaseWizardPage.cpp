/*
 * Gives pages their defaults, no refresh button and an empty refresh, and passes language changes
 * on to their retranslate.
 */
#include "ui/setupwizard/BaseWizardPage.h"

#include <QEvent>

BaseWizardPage::BaseWizardPage(QWidget* parent) : QWizardPage(parent) {}

bool BaseWizardPage::wantsRefreshButton()
{
    return false;
}

void BaseWizardPage::refresh() {}

void BaseWizardPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWizardPage::changeEvent(event);
}
