#pragma once

// Builders shared by the game instance tests: global settings holding every
// key an instance setting wraps, instance folders with their component list
// and patch files written as text.

#include "core/settings/INISettingsObject.h"
#include "game/MinecraftInstance.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace game_fixtures {

inline std::unique_ptr<INISettingsObject> makeGlobalSettings(const QString& path)
{
    auto settings = std::make_unique<INISettingsObject>(path);
    const std::pair<const char*, QVariant> keys[] = {
        { "ShowGameTime", true },          { "RecordGameTime", true },
        { "PreLoadCommand", "" },          { "PreLaunchCommand", "" },
        { "WrapperCommand", "" },          { "PostExitCommand", "" },
        { "ShowConsole", false },          { "AutoCloseConsole", false },
        { "ShowConsoleOnError", true },    { "LogPrePostOutput", true },
        { "ConsoleMaxLines", 100000 },     { "ConsoleOverflowStop", true },
        { "JavaPath", "java" },            { "JvmArgs", "" },
        { "IgnoreJavaCompatibility", false }, { "JavaSignature", "" },
        { "JavaArchitecture", "64" },      { "JavaRealArchitecture", "amd64" },
        { "JavaVersion", "21.0.5" },       { "JavaVendor", "Eclipse Adoptium" },
        { "LaunchMaximized", false },      { "MinecraftWinWidth", 854 },
        { "MinecraftWinHeight", 480 },     { "MinMemAlloc", 512 },
        { "MaxMemAlloc", 4096 },           { "PermGen", 128 },
        { "LowMemWarning", true },         { "UseNativeOpenAL", false },
        { "CustomOpenALPath", "" },        { "UseNativeGLFW", false },
        { "CustomGLFWPath", "" },          { "UseNativeSDL", false },
        { "CustomSDLPath", "" },           { "EnableFeralGamemode", false },
        { "EnableMangoHud", false },       { "UseDiscreteGpu", false },
        { "UseZink", false },              { "CloseAfterLaunch", false },
        { "QuitAfterGameStop", false },    { "OnlineFixes", false },
        { "Env", "{}" },                   { "ModMetadataDisabled", false },
    };
    for (const auto& [key, value] : keys)
        settings->registerSetting(key, value);
    return settings;
}

inline QJsonObject component(const QString& uid, const QString& version = {}, const QJsonObject& extra = {})
{
    QJsonObject object = extra;
    object.insert("uid", uid);
    if (!version.isEmpty())
        object.insert("version", version);
    return object;
}

inline QByteArray componentFile(const QJsonArray& components)
{
    return QJsonDocument(QJsonObject{ { "formatVersion", 1 }, { "components", components } }).toJson();
}

// An instance folder with "instance.cfg" and, when given, "vrk-pack.json".
inline QString makeInstanceFolder(const QString& root, const QString& id, const QByteArray& components = {})
{
    const QString folder = QDir(root).filePath(id);
    TestFiles::write(folder + "/instance.cfg", "name=" + id.toUtf8() + "\n");
    if (!components.isNull())
        TestFiles::write(folder + "/vrk-pack.json", components);
    return folder;
}

inline std::unique_ptr<MinecraftInstance> makeInstance(SettingsObject* global, const QString& folder)
{
    return std::make_unique<MinecraftInstance>(global, std::make_shared<INISettingsObject>(folder + "/instance.cfg"),
                                               folder);
}

}  // namespace game_fixtures
