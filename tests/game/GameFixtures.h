#pragma once

// Builders shared by the game instance tests: global settings holding every
// key an instance setting wraps, instance folders with their component list
// and patch files written as text.

#include "MetaFixture.h"

#include "core/settings/INISettingsObject.h"
#include "game/ComponentUpdateTask.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "auth/AuthSession.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSignalSpy>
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
        { "ShowGameTimeWithoutDays", false },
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

// An instance whose game version file carries the quick-play trait.
class QuickPlayInstance : public MinecraftInstance {
public:
    using MinecraftInstance::MinecraftInstance;
    QSet<QString> traits() const override { return { QStringLiteral("feature:is_quick_play_singleplayer") }; }
};

inline std::unique_ptr<MinecraftInstance> makeInstance(SettingsObject* global, const QString& folder)
{
    return std::make_unique<MinecraftInstance>(global, std::make_shared<INISettingsObject>(folder + "/instance.cfg"),
                                               folder);
}

// A session shaped like a signed-in account's, with made-up values.
inline AuthSessionPtr signedInSession(const QString& accessToken = QStringLiteral("secret-access-token"))
{
    auto session = std::make_shared<AuthSession>();
    session->access_token = accessToken;
    session->player_name = "Steve";
    session->uuid = "0123456789abcdef0123456789abcdef";
    session->session = AuthSession::sessionText(session->access_token, session->uuid);
    session->user_type = "msa";
    session->status = LaunchMode::Online;
    return session;
}

// Waits for the list's running update task, if any; false when it does not end.
inline bool waitForUpdate(PackProfile* list)
{
    auto task = list->getCurrentTask();
    if (!task)
        return true;
    QSignalSpy finished(static_cast<Task*>(task.get()), &Task::finished);
    // Bounded only against a hang: a loaded machine running the sanitized
    // suite beside other builds took past 10 s for the downloads from the
    // tests' own server.
    return finished.wait(60000);
}

// A game instance "inst" with an empty component list, its global settings,
// and the metadata service serving the game tree. Create it in init()
// (QVERIFY(ok())) and drop it in cleanup().
class GameInstanceFixture {
public:
    GameInstanceFixture()
    {
        MetaTree::game().serve(env.net.server);
        global = makeGlobalSettings(env.path() + "/global.cfg");
        folder = makeInstanceFolder(env.path() + "/instances", "inst", componentFile({}));
        instance = makeInstance(global.get(), folder);
    }

    ~GameInstanceFixture()
    {
        instance.reset();
        global.reset();
    }

    bool ok() const { return env.ok(); }
    PackProfile* list() const { return instance->getPackProfile(); }

    void writeList(const QJsonArray& components) const
    {
        TestFiles::write(folder + "/vrk-pack.json", componentFile(components));
    }

    // Writes the component file and reads it into the list.
    bool readList(const QJsonArray& components) const
    {
        writeList(components);
        return bool(list()->load());
    }

    // Reads the list and loads every component from the metadata service.
    bool reloadOnline(const QJsonArray& components) const
    {
        writeList(components);
        return list()->reload(Net::Mode::Online) && waitForUpdate(list());
    }

    MetaServiceFixture env;
    std::unique_ptr<INISettingsObject> global;
    QString folder;
    std::unique_ptr<MinecraftInstance> instance;
};

}  // namespace game_fixtures
