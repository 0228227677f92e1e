#pragma once

// Small builders shared by the instance tests: global settings with the keys
// the instance settings wrap, instance folders written as text, and services
// whose trash is a folder of the test's own.

#include "core/settings/INISettingsObject.h"
#include "instances/InstanceServices.h"
#include "support/TestFiles.h"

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

// Services over the test's own settings; the trash moves things into a folder
// of the test (numbered, as a real trash does) unless told to refuse.
class TestServices : public InstanceServices {
public:
    SettingsObject* global = nullptr;
    SettingsObject* playTime = nullptr;
    QString trashFolder;
    bool refuseTrash = false;
    QStringList trashed;

    SettingsObject* settings() override { return global; }
    SettingsObject* playTimeSettings() override { return playTime; }
    bool trash(const QString& path, QString* pathInTrash) override
    {
        if (refuseTrash || !QFileInfo::exists(path))
            return false;
        QDir().mkpath(trashFolder);
        const QString target = trashFolder + "/" + QString::number(trashed.size()) + "-" + QFileInfo(path).fileName();
        if (!QFile::rename(path, target))
            return false;
        trashed << path;
        if (pathInTrash)
            *pathInTrash = target;
        return true;
    }
};

// Installs the services for the lifetime of a test object.
class ScopedServices {
public:
    explicit ScopedServices(InstanceServices* services) { InstanceServices::install(services); }
    ~ScopedServices() { InstanceServices::install(nullptr); }
};

}  // namespace fixtures
