#pragma once

// Small builders shared by the instance tests: global settings with the keys
// the instance settings wrap, and instance folders written as text. The
// services (tests/support/TestServices.h) come along.

#include "core/settings/INISettingsObject.h"
#include "support/TestFiles.h"
#include "support/TestServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <memory>

namespace fixtures {

// Used from builders that return values, so a failed write stops the run.
inline void writeFile(const QString& path, const QByteArray& content)
{
    if (!TestFiles::write(path, content))
        qFatal("cannot write %s", qPrintable(path));
}

inline QByteArray readFile(const QString& path)
{
    return TestFiles::read(path, {});
}

// An instance folder with its "instance.cfg" (and a component file, as real
// instances have).
inline QString makeInstance(const QString& root, const QString& id, const QString& name,
                            const QByteArray& extraConfig = {})
{
    const QString folder = root + "/" + id;
    writeFile(folder + "/instance.cfg", "name=" + name.toUtf8() + "\n" + extraConfig);
    writeFile(folder + "/mmc-pack.json", R"({"components": [], "formatVersion": 1})");
    return folder;
}

inline std::unique_ptr<INISettingsObject> makeGlobalSettings(const QString& path)
{
    auto settings = std::make_unique<INISettingsObject>(path);
    settings->registerSetting("InstanceDir", "instances");
    settings->registerSetting("AdditionalInstanceDirs", QStringList());
    settings->registerSetting("ShowGameTime", true);
    settings->registerSetting("RecordGameTime", true);
    for (const char* key : { "PreLoadCommand", "PreLaunchCommand", "WrapperCommand", "PostExitCommand" })
        settings->registerSetting(key, QString());
    for (const char* key : { "ShowConsole", "AutoCloseConsole", "ShowConsoleOnError", "LogPrePostOutput" })
        settings->registerSetting(key, false);
    settings->registerSetting("ConsoleMaxLines", 100000);
    settings->registerSetting("ConsoleOverflowStop", true);
    settings->registerSetting("AutomaticJavaSwitch", false);
    settings->registerSetting("SkipModpackUpdatePrompt", false);
    settings->registerSetting("DownloadGameFilesDuringInstanceCreation", true);
    return settings;
}

inline std::unique_ptr<INISettingsObject> makePlayTimeSettings(const QString& path)
{
    auto settings = std::make_unique<INISettingsObject>(path);
    settings->registerSetting("TotalPlayTime", 0);
    settings->registerSetting("TotalPlayTimeMigrated", false);
    return settings;
}

}  // namespace fixtures
