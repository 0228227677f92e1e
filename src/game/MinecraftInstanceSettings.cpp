// The settings a game instance adds over the base instance settings.
#include "game/MinecraftInstance.h"

#include "core/settings/Setting.h"
#include "game/PackProfile.h"

#include <QDebug>

void MinecraftInstance::registerInstanceSettings()
{
    // A second pass would register everything again and connect the data pack handlers twice.
    if (m_settingsRegistered)
        return;
    SettingsObject& s = *m_instanceSettings;

    s.registerSetting("OverrideJavaLocation", false);
    s.registerSetting("OverrideJavaArgs", false);
    s.registerSetting("AutomaticJava", false);
    s.registerSetting("UseLatestMinecraftVersion", false);
    s.registerSetting("UseLatestMinecraftVersionType", "release");

    // The overrides need a global setting to wrap. Without global settings they are left out,
    // along with the gates registered in this block, such as OverrideWindow.
    if (SettingsObject* global = globalSettings()) {
        const auto wrapped = [global](const char* key) { return global->getSetting(key); };
        const auto overrides = [&](const std::shared_ptr<Setting>& gate, std::initializer_list<const char*> keys) {
            for (const char* key : keys)
                s.registerOverride(wrapped(key), gate);
        };
        const auto passthroughs = [&](const std::shared_ptr<Setting>& gate, std::initializer_list<const char*> keys) {
            for (const char* key : keys)
                s.registerPassthrough(wrapped(key), gate);
        };

        // The gate has to be registered before it is fetched, which happens above. It covers the
        // path, the compatibility switch and the Java details together, while JvmArgs has a gate
        // of its own and can be overridden alone.
        const auto javaLocation = s.getSetting("OverrideJavaLocation");
        s.registerOverride(wrapped("JavaPath"), javaLocation);
        s.registerOverride(wrapped("JvmArgs"), s.getSetting("OverrideJavaArgs"));
        s.registerOverride(wrapped("IgnoreJavaCompatibility"), javaLocation);
        passthroughs(javaLocation,
                     { "JavaSignature", "JavaArchitecture", "JavaRealArchitecture", "JavaVersion", "JavaVendor" });

        // registerSetting returns the setting, which serves directly as the gate for the keys that
        // follow. A key added to one of these lists must also exist in the global settings, where
        // wrapped looks it up.
        overrides(s.registerSetting("OverrideWindow", false),
                  { "LaunchMaximized", "MinecraftWinWidth", "MinecraftWinHeight" });
        overrides(s.registerSetting("OverrideMemory", false), { "MinMemAlloc", "MaxMemAlloc", "PermGen", "LowMemWarning" });
        overrides(s.registerSetting("OverrideNativeWorkarounds", false),
                  { "UseNativeOpenAL", "CustomOpenALPath", "UseNativeGLFW", "CustomGLFWPath", "UseNativeSDL",
                    "CustomSDLPath" });
        overrides(s.registerSetting("OverridePerformance", false),
                  { "EnableFeralGamemode", "EnableMangoHud", "UseDiscreteGpu", "UseZink" });
        overrides(s.registerSetting("OverrideMiscellaneous", false), { "CloseAfterLaunch", "QuitAfterGameStop" });
        overrides(s.registerSetting("OverrideLegacySettings", false), { "OnlineFixes" });
        overrides(s.registerSetting("OverrideEnv", false), { "Env" });

        // Writes only when the stored type differs, so an instance already marked OneSix is not
        // written again.
        if (s.get("InstanceType").toString() != u"OneSix")
            s.set("InstanceType", QStringLiteral("OneSix"));
    }

    s.registerSetting("JoinServerOnLaunch", false);
    s.registerSetting("JoinServerOnLaunchAddress", "");
    s.registerSetting("JoinWorldOnLaunch", "");
    s.registerSetting("UseAccountForInstance", false);
    s.registerSetting("InstanceAccountId", "");
    s.registerSetting("ExportName", "");
    s.registerSetting("ExportVersion", "1.0.0");
    s.registerSetting("ExportSummary", "");
    s.registerSetting("ExportAuthor", "");
    s.registerSetting("ExportOptionalFiles", true);
    s.registerSetting("ExportRecommendedRAM");
    const auto dataPacksEnabled = s.registerSetting("GlobalDataPacksEnabled", false);
    const auto dataPacksPath = s.registerSetting("GlobalDataPacksPath", "");
    // A change to either setting drops the data pack list. Passing this as the context ends the
    // connection when the instance is destroyed.
    for (const auto& setting : { dataPacksEnabled, dataPacksPath }) {
        if (setting)
            connect(setting.get(), &Setting::SettingChanged, this, [this] { dropDataPackList(); });
    }
    s.registerSetting("OverrideModDownloadLoaders", false);
    s.registerSetting("ModDownloadLoaders", "[]");

    qDebug() << "Instance-type specific settings were loaded!";
    // Set before the calls below, so if one of them leads back here, the guard at the top returns
    // instead of registering twice.
    m_settingsRegistered = true;
    updateRuntimeContext();
    // The component list may not exist yet at this point, hence the test.
    if (m_components)
        m_components->followLatestVersionSetting(s.getSetting("UseLatestMinecraftVersion"));
}
