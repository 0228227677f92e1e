/*
 * Puts the language selection widget on a page of the setup wizard and writes the picked key to
 * the global settings when the page is validated. A click on the wizard's refresh button ends in
 * refresh(), which asks for the translations index.
 */
#include "ui/setupwizard/LanguageWizardPage.h"

#include "buildconfig/BuildConfig.h"
#include "core/settings/SettingsObject.h"
#include "ui/SettingsServices.h"
#include "ui/widgets/LanguageSelectionWidget.h"

#include <QVBoxLayout>

LanguageWizardPage::LanguageWizardPage(Services services, QWidget* parent)
    : BaseWizardPage(parent), m_services(services)
{
    setObjectName(QStringLiteral("languagePage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mainWidget = new LanguageSelectionWidget({ .settings = m_services.settings }, this);
    layout->addWidget(mainWidget);
    // Needs mainWidget to exist, because it relabels that widget too.
    retranslate();
}

LanguageWizardPage::~LanguageWizardPage() = default;

bool LanguageWizardPage::wantsRefreshButton()
{
    return true;
}

void LanguageWizardPage::refresh()
{
    if (m_services.settings)
        m_services.settings->downloadTranslationsIndex();
}

bool LanguageWizardPage::validatePage()
{
    // Without services or global settings the choice is dropped, yet the page still validates and
    // the wizard can go on.
    if (SettingsObject* settings = m_services.settings ? m_services.settings->globalSettings() : nullptr)
        settings->set(QStringLiteral("Language"), mainWidget->selectedLanguageKey());
    return true;
}

void LanguageWizardPage::retranslate()
{
    setTitle(tr("Language"));
    setSubTitle(tr("Select the language to use in %1").arg(BuildConfig.launcherDisplayName()));
    mainWidget->retranslate();
}
