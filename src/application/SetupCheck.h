#pragma once

#include <QString>

#include <memory>

class SettingsObject;
class SetupWizard;
class ThemeManager;
struct UiServices;

// Which first-run pages are needed, worked out from the settings without
// changing them.
struct SetupNeeds {
    bool javaPage = false;
    bool autoJavaPage = false;
    bool languagePage = false;
    bool pastePage = false;
    bool themePage = false;
    // The host name differs from "LastHostname" and the Java question is
    // settled for this host (the Java page shows, or Java is downloaded
    // automatically); prepareSetup then stores the host.
    bool hostChanged = false;

    bool any() const { return javaPage || autoJavaPage || languagePage || pastePage || themePage; }
};

struct SetupFacts {
    QString hostName;
    bool javaDownloaderEnabled = false;
    bool javaPathResolves = false;
    bool applicationThemeValid = true;
    bool iconThemeValid = true;
};

SetupNeeds setupNeeds(const SettingsObject& settings, const SetupFacts& facts);

// Fallback icon theme for an icon theme that is not loaded.
QString fallbackIconTheme(const QString& styleName, bool darkScheme);

// The needs of this start, with what must hold before a wizard shows: on a
// changed host (hostChanged), "LastHostname" is stored; a theme that is
// not loaded is repaired ("IconTheme" by the style and scheme, "ApplicationTheme"
// to "system") and both are applied. Theme validity is asked of the manager;
// nothing but the host is written when no page is needed.
SetupNeeds prepareSetup(SettingsObject& settings, ThemeManager& themes, SetupFacts facts, const QString& styleName,
                        bool darkScheme);

// The first-run wizard with the pages the needs ask for, in their order, each
// handed its services from services.
std::unique_ptr<SetupWizard> makeSetupWizard(const SetupNeeds& needs, const UiServices& services);
