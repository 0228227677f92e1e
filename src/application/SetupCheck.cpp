/*
 * Decides at startup which first-run pages are needed and builds the wizard from that decision.
 * prepareSetup asks the theme manager about both themes, passes the facts to setupNeeds and then
 * writes the host and the theme repairs; makeSetupWizard turns the resulting needs into pages and
 * belongs after it. setupNeeds only reads, but prepareSetup stores the host, so a second call may
 * no longer see a changed machine.
 */
#include "application/SetupCheck.h"

#include "core/settings/SettingsObject.h"
#include "ui/UiServices.h"
#include "ui/setupwizard/AutoJavaWizardPage.h"
#include "ui/setupwizard/JavaWizardPage.h"
#include "ui/setupwizard/LanguageWizardPage.h"
#include "ui/setupwizard/PasteWizardPage.h"
#include "ui/setupwizard/SetupWizard.h"
#include "ui/setupwizard/ThemeWizardPage.h"
#include "ui/themes/ThemeManager.h"

SetupNeeds setupNeeds(const SettingsObject& s, const SetupFacts& facts)
{
    SetupNeeds needs;
    const bool newHost = facts.hostName != s.get("LastHostname").toString();
    if (facts.javaDownloaderEnabled && s.get("AutomaticJavaDownload").toBool()) {
        // The launcher fetches Java on this host, so the host counts as
        // checked: turning the download off later must not bring the Java
        // page back as if the machine had changed.
        needs.javaPage = false;
        needs.hostChanged = newHost;
    } else if (s.get("IgnoreJavaWizard").toBool()) {
        needs.javaPage = false;
    } else if (newHost) {
        // A new host gets the Java page even if the stored path resolves; on a known host only a
        // path that does not resolve brings it up.
        needs.hostChanged = true;
        needs.javaPage = true;
    } else {
        needs.javaPage = !facts.javaPathResolves;
    }
    // Offered only when the Java page is not shown, both automatic settings are off and the user
    // has not been asked before.
    needs.autoJavaPage = facts.javaDownloaderEnabled && !needs.javaPage && !s.get("AutomaticJavaDownload").toBool() &&
                         !s.get("AutomaticJavaSwitch").toBool() && !s.get("UserAskedAboutAutomaticJavaDownload").toBool();
    needs.languagePage = s.get("Language").toString().isEmpty();
    // Null and empty strings compare equal in Qt, so the page is needed exactly when some address
    // is stored.
    needs.pastePage = s.get("PastebinURL").toString() != QString();
    needs.themePage = !facts.applicationThemeValid || !facts.iconThemeValid;
    return needs;
}

QString fallbackIconTheme(const QString& styleName, bool darkScheme)
{
    if (styleName == QLatin1String("breeze"))
        return darkScheme ? QStringLiteral("breeze_dark") : QStringLiteral("breeze_light");
    return darkScheme ? QStringLiteral("flat_white") : QStringLiteral("flat");
}

// The facts are taken by value because both theme fields are overwritten here; whatever the caller
// put in them has no effect.
SetupNeeds prepareSetup(SettingsObject& settings, ThemeManager& themes, SetupFacts facts, const QString& styleName,
                        bool darkScheme)
{
    facts.applicationThemeValid = themes.isValidApplicationTheme(settings.get("ApplicationTheme").toString());
    facts.iconThemeValid = themes.isValidIconTheme(settings.get("IconTheme").toString());
    const SetupNeeds needs = setupNeeds(settings, facts);
    // A changed machine checks Java again; the host is stored before the show,
    // and also when automatic download answered the Java question for it.
    if (needs.hostChanged)
        settings.set("LastHostname", facts.hostName);
    // Comes after the host is stored, so a new host with automatic download is remembered even
    // though no page shows.
    if (!needs.any())
        return needs;

    // Repaired first, so the wizard itself is drawn in a valid theme.
    if (!facts.iconThemeValid)
        settings.set("IconTheme", fallbackIconTheme(styleName, darkScheme));
    if (!facts.applicationThemeValid)
        settings.set("ApplicationTheme", QStringLiteral("system"));
    themes.applyCurrentlySelectedTheme(true);
    return needs;
}

// The Java page wins over the automatic one, as in setupNeeds. Needs with nothing set give a
// wizard to which no page was added, so check any() first.
std::unique_ptr<SetupWizard> makeSetupWizard(const SetupNeeds& needs, const UiServices& services)
{
    auto wizard = std::make_unique<SetupWizard>();
    if (needs.languagePage)
        wizard->addPage(new LanguageWizardPage({ services.settings }, wizard.get()));
    if (needs.javaPage)
        wizard->addPage(new JavaWizardPage({ services.settings, services.launchSteps, services.files, services.java, services.meta,
                                               services.downloadCenter },
                                             wizard.get()));
    else if (needs.autoJavaPage)
        wizard->addPage(new AutoJavaWizardPage({ services.settings }, wizard.get()));
    if (needs.pastePage)
        wizard->addPage(new PasteWizardPage({ services.settings }, wizard.get()));
    if (needs.themePage)
        wizard->addPage(new ThemeWizardPage({ .settings = services.settings }, wizard.get()));
    return wizard;
}
