/*
 * Registers the launcher's settings, with their defaults, in a SettingsObject handed in by the
 * caller. The register functions go through the two reg helpers, so a key must be registered here
 * before the same function reads, checks or resets it. The network and Java parts go further than
 * registering: they read back what was stored, repair or move old values, and choose some defaults
 * from it. No state is kept here; everything lives in the SettingsObject passed in, and proxyPort
 * reads one value back out of it.
 */
#include "application/GlobalSettings.h"

#include "application/StartupProbes.h"
#include "core/settings/SettingsObject.h"

#include <QDebug>
#include <QStringList>

namespace GlobalSettings {

namespace {
// Several keys name one setting. The first is the name the code below reads it back by, so keep
// the current name in front and older spellings behind it.
void reg(SettingsObject& s, const QStringList& keys, const QVariant& def)
{
    s.registerSetting(keys, def);
}
// Wraps the key in a one-element list, so both overloads end in the same registerSetting call. A
// plain string literal converts to QString and lands here; a list has to be spelled out as
// QStringList to reach the other overload.
void reg(SettingsObject& s, const QString& key, const QVariant& def)
{
    s.registerSetting(QStringList{ key }, def);
}
}  // namespace

void registerAppearanceAndFolders(SettingsObject& s, const GlobalSettingsDefaults& d)
{
    reg(s, "IconTheme", QStringLiteral("dx_blue"));
    reg(s, "ApplicationTheme", QStringLiteral("dark"));
    reg(s, "BackgroundCat", QStringLiteral("kitteh"));
    reg(s, "EnableCat", true);
    reg(s, "TheCat", false);
    reg(s, "CatOpacity", 100);
    reg(s, "CatFit", QStringLiteral("fit"));
    reg(s, "MenuBarInsteadOfToolBar", false);
    reg(s, "StatusBarVisible", true);
    reg(s, "ToolbarsLocked", false);
    reg(s, "InstSortMode", QStringLiteral("Name"));
    reg(s, "InstRenamingMode", QStringLiteral("AskEverytime"));
    reg(s, "EditInstanceOnDoubleClick", false);
    reg(s, "SelectedInstance", QString());
    reg(s, "LastUsedGroupForNewInstance", QString());
    reg(s, "LastUsedInstDirForNewInstance", QString());
    // Layout strings start empty, meaning nothing is stored yet. The loop runs over plain char
    // pointers, which is why each is converted to QString before reg.
    for (const char* key : { "MainWindowState", "MainWindowGeometry", "ConsoleWindowState", "ConsoleWindowGeometry", "PagedGeometry",
                             "NewInstanceGeometry", "NewsGeometry", "ModDownloadGeometry", "RPDownloadGeometry",
                             "TPDownloadGeometry", "ShaderDownloadGeometry", "DataPackDownloadGeometry" })
        reg(s, QString::fromLatin1(key), QString());
    reg(s, "ConsoleFont", d.consoleFont);
    reg(s, "ConsoleFontSize", 11);
    reg(s, "Language", QString());
    reg(s, "UseSystemLocale", false);

    // The folder defaults in this block are bare relative names; nothing here resolves them
    // against a base folder. Code that opens them has to know which folder they are relative to.
    reg(s, "InstanceDir", QStringLiteral("instances"));
    reg(s, "AdditionalInstanceDirs", QStringList());
    reg(s, QStringList{ "CentralModsDir", "ModsDir" }, QStringLiteral("mods"));
    reg(s, "IconsDir", QStringLiteral("icons"));
    reg(s, "SkinsDir", QStringLiteral("skins"));
    reg(s, "JavaDir", QStringLiteral("java"));
    reg(s, "DownloadsDir", d.downloadsDir);
    reg(s, "DownloadsDirWatchRecursive", false);
    reg(s, "MoveModsFromDownloadsDir", false);
    reg(s, "FTBAppInstancesPath", QString());
}

void registerNetwork(SettingsObject& s, const GlobalSettingsDefaults& d)
{
    reg(s, "NumberOfConcurrentTasks", 10);
    reg(s, "NumberOfConcurrentDownloads", 6);
    reg(s, "NetworkRetryLimit", 2);
    reg(s, "RequestTimeout", 15);

    reg(s, "ProxyType", QStringLiteral("None"));
    reg(s, QStringList{ "ProxyAddr", "ProxyHostName" }, QStringLiteral("127.0.0.1"));
    reg(s, "ProxyPort", 8080);
    reg(s, QStringList{ "ProxyUser", "ProxyUsername" }, QString());
    reg(s, QStringList{ "ProxyPass", "ProxyPassword" }, QString());
    // A port that does not fit is refused rather than cut down to 16 bits,
    // which would quietly send traffic to some other port.
    {
        // The key has to be registered above before it can be read here, since the stored value is
        // looked up through the setting.
        bool ok = false;
        const int port = s.get("ProxyPort").toInt(&ok);
        // Text such as "abc" fails in toInt, while 0 and 70000 fail the range test; all three go
        // back to 8080. The ends 1 and 65535 are accepted.
        if (!ok || port < 1 || port > 65535) {
            qWarning() << "ProxyPort has a value that is no port, resetting it to the default";
            s.reset("ProxyPort");
        }
    }

    reg(s, "PastebinURL", QString());
    reg(s, "PastebinType", 3);
    reg(s, "PastebinCustomAPIBase", QString());
    {
        const QString oldUrl = s.get("PastebinURL").toString();
        if (!oldUrl.isEmpty() && oldUrl != d.firstPasteKindDefault) {
            s.set("PastebinType", 0);
            s.set("PastebinCustomAPIBase", oldUrl);
            // Clearing the old key makes the move happen once. If it stayed, the next start would
            // overwrite whatever type and base the user had chosen since.
            s.reset("PastebinURL");
        }
        bool ok = false;
        // Runs after the move, so it also sees the type 0 that the move may just have set, which
        // passes.
        const int type = s.get("PastebinType").toInt(&ok);
        // Types run from 0 to 3. A stored 7 or a non-number resets the base along with the type,
        // because a custom base belongs to the type it was entered for.
        if (!ok || type < 0 || type > 3) {
            s.reset("PastebinType");
            s.reset("PastebinCustomAPIBase");
        }
    }

    reg(s, "MetaURLOverride", QString());
    StartupProbes::resetIfInvalidUrl(&s, "MetaURLOverride");
    reg(s, QStringList{ "ResourceURLOverride", "ResourceURL" }, QString());
    // With two names for the setting, the check goes by the first one.
    StartupProbes::resetIfInvalidUrl(&s, "ResourceURLOverride");
    reg(s, "LegacyFMLLibsURLOverride", QString());
    StartupProbes::resetIfInvalidUrl(&s, "LegacyFMLLibsURLOverride");
    reg(s, "MetaRefreshOnLaunch", true);

    reg(s, "MSAClientIDOverride", QString());
    reg(s, QStringList{ "FlameKeyOverride", "CFKeyOverride" }, QString());
    reg(s, "FallbackMRBlockedMods", true);
    reg(s, "ModrinthToken", QString());
    reg(s, "UserAgentOverride", QString());
    reg(s, "TechnicClientID", QString());
}

void registerJava(SettingsObject& s, const GlobalSettingsDefaults& d)
{
    reg(s, QStringList{ "MinMemAlloc", "MinMemoryAlloc" }, 512);
    reg(s, QStringList{ "MaxMemAlloc", "MaxMemoryAlloc" }, d.maxMemAlloc);
    reg(s, "PermGen", 128);
    reg(s, "LowMemWarning", true);
    reg(s, "JavaPath", QString());
    reg(s, "JavaSignature", QString());
    reg(s, "JavaArchitecture", QString());
    reg(s, "JavaRealArchitecture", QString());
    reg(s, "JavaVersion", QString());
    reg(s, "JavaVendor", QString());
    reg(s, "LastHostname", QString());
    reg(s, "PinnedJavaPaths", QStringLiteral("{}"));
    reg(s, "JvmArgs", QString());
    reg(s, "IgnoreJavaCompatibility", false);
    reg(s, "IgnoreJavaWizard", false);
    // Read after "JavaPath" is registered, so a path stored by an earlier run counts.
    const bool noJavaPath = s.get("JavaPath").toString().isEmpty();
    // With no stored path both automatic settings default to true; with a path such as
    // "/usr/bin/java" both default to false, so a hand-picked Java is not switched away by
    // default. This sets defaults, not values. The answer is taken once, so a path entered later
    // does not change these defaults during the same run.
    reg(s, "AutomaticJavaSwitch", noJavaPath);
    reg(s, "AutomaticJavaDownload", noJavaPath);
    reg(s, "UserAskedAboutAutomaticJavaDownload", false);
}

void registerGameLaunch(SettingsObject& s)
{
    reg(s, QStringList{ "LaunchMaximized", "MCWindowMaximize" }, false);
    reg(s, QStringList{ "MinecraftWinWidth", "MCWindowWidth" }, 854);
    reg(s, QStringList{ "MinecraftWinHeight", "MCWindowHeight" }, 480);
    reg(s, "ShowConsole", false);
    reg(s, "AutoCloseConsole", false);
    reg(s, "ShowConsoleOnError", true);
    reg(s, "LogPrePostOutput", true);
    reg(s, "ConsoleMaxLines", 100000);
    reg(s, "ConsoleOverflowStop", true);
}

// Launch keys that the header does not offer separately. They are registered through
// registerContentAndTools, so a caller that has run only registerGameLaunch cannot count on "Env"
// or "PreLaunchCommand" yet.
static void registerGameLaunchRest(SettingsObject& s)
{
    reg(s, "OnlineFixes", false);
    reg(s, "UseNativeOpenAL", false);
    reg(s, "CustomOpenALPath", QString());
    reg(s, "UseNativeGLFW", false);
    reg(s, "CustomGLFWPath", QString());
    reg(s, "UseNativeSDL", false);
    reg(s, "CustomSDLPath", QString());
    reg(s, "EnableFeralGamemode", false);
    reg(s, "EnableMangoHud", false);
    reg(s, "UseDiscreteGpu", false);
    reg(s, "UseZink", false);
    reg(s, "WrapperCommand", QString());
    reg(s, QStringList{ "PreLoadCommand", "PreLoadCmd" }, QString());
    reg(s, QStringList{ "PreLaunchCommand", "PreLaunchCmd" }, QString());
    reg(s, QStringList{ "PostExitCommand", "PostExitCmd" }, QString());
    // The default is the text of an empty JSON object, not an empty string, so a reader that
    // parses it gets a valid document.
    reg(s, "Env", QStringLiteral("{}"));
    reg(s, "CloseAfterLaunch", false);
    reg(s, "QuitAfterGameStop", false);
    reg(s, "LastOfflinePlayerName", QString());
    reg(s, "ShowGameTime", true);
    reg(s, "RecordGameTime", true);
    reg(s, "ShowGlobalGameTime", true);
    reg(s, "ShowGameTimeWithoutDays", false);
}

void registerContentAndTools(SettingsObject& s)
{
    registerGameLaunchRest(s);
    reg(s, "ModMetadataDisabled", false);
    reg(s, "ModDependenciesDisabled", false);
    reg(s, "SkipModpackUpdatePrompt", false);
    reg(s, "ShowModIncompat", false);
    reg(s, "DownloadGameFilesDuringInstanceCreation", true);
    reg(s, "ModUpdateReleaseTypes", QStringLiteral("[]"));
    reg(s, "JsonEditor", QString());
    reg(s, "WorldTools", QStringLiteral("{}"));
}

// Leaves out registerPlaytime, whose two keys go into whatever object its own caller passes.
void registerAllForTests(SettingsObject& s, const GlobalSettingsDefaults& d)
{
    registerAppearanceAndFolders(s, d);
    registerNetwork(s, d);
    registerJava(s, d);
    registerGameLaunch(s);
    registerContentAndTools(s);
}

// Repeats the range test of registerNetwork, because the value can be changed after that ran once
// at registration. A stored 70000 gives 0 here, where a bare cast to 16 bits would give 4464.
quint16 proxyPort(const SettingsObject& s)
{
    bool ok = false;
    const int port = s.get("ProxyPort").toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return 0;
    return quint16(port);
}

void registerPlaytime(SettingsObject& playtime)
{
    reg(playtime, "TotalPlayTime", 0);
    reg(playtime, "TotalPlayTimeMigrated", false);
}

}  // namespace GlobalSettings
