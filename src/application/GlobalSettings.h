#pragma once

#include <QString>

class SettingsObject;

// Defaults that depend on the machine; start-up works them out.
struct GlobalSettingsDefaults {
    QString consoleFont;
    int maxMemAlloc = 4096;
    QString downloadsDir;
    // The first paste-service kind's own address; a stored "PastebinURL" equal
    // to it carries nothing to migrate.
    QString firstPasteKindDefault;
};

namespace GlobalSettings {

// The console-log keys; the log model is configured right after them.
void registerAppearanceAndFolders(SettingsObject& settings, const GlobalSettingsDefaults& defaults);
void registerNetwork(SettingsObject& settings, const GlobalSettingsDefaults& defaults);
void registerJava(SettingsObject& settings, const GlobalSettingsDefaults& defaults);
void registerGameLaunch(SettingsObject& settings);
void registerContentAndTools(SettingsObject& settings);

// Everything above, in order.
void registerAllForTests(SettingsObject& settings, const GlobalSettingsDefaults& defaults);

// "ProxyPort" as a usable port: 0 when the stored value is no port at all.
quint16 proxyPort(const SettingsObject& settings);

void registerPlaytime(SettingsObject& playtime);

}  // namespace GlobalSettings
