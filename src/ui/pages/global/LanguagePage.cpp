/*
 * Embeds a language selection widget in a settings page and writes the selected key to the global
 * settings under "Language" when the page is applied.
 */
#include "ui/pages/global/LanguagePage.h"

#include "core/settings/SettingsObject.h"
#include "ui/GuiUtil.h"
#include "ui/SettingsServices.h"
#include "ui/widgets/LanguageSelectionWidget.h"

#include <QVBoxLayout>

LanguagePage::LanguagePage(Services services, QWidget* parent) : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("languagePage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    GuiUtil::insetPage(this);
    mainWidget = new LanguageSelectionWidget({ .settings = m_services.settings }, this);
    layout->addWidget(mainWidget);
    mainWidget->retranslate();
}

LanguagePage::~LanguagePage() = default;

bool LanguagePage::apply()
{
    applySettings();
    return true;
}

void LanguagePage::applySettings()
{
    // Without a global settings object nothing is stored, and apply() still returns true.
    if (SettingsObject* settings = m_services.settings->globalSettings())
        settings->set(QStringLiteral("Language"), mainWidget->selectedLanguageKey());
}

void LanguagePage::retranslate()
{
    // Texts belong to the embedded widget, so the call is passed on.
    mainWidget->retranslate();
}
