/*
 * Sets up everything an ATLauncher install touches and runs the install task through a real
 * instance list. AtlInstallFixture puts its services, staging policy and prompt into global hooks
 * and points the download base at the local server, then takes all of it back when destroyed. A
 * test serves a manifest and files, sets the answers on the recording user and the prompt, and
 * calls install(), which returns an Outcome. The recorded questions and the leftovers of the
 * instances folder show what happened on the way.
 */
#pragma once

// The ATLauncher install as the program runs it, against the tests' server:
// the download server base and the metadata service on 127.0.0.1, the
// instance list's staging checked by the launch gate, a recording user and a
// blocked-files prompt that finds files in a downloads folder of the test.

#include "core/archives/ArchiveFixtures.h"
#include "instances/InstanceFixtures.h"

#include "buildconfig/BuildConfigOverride.h"
#include "game/GameInstanceFactory.h"
#include "launch/Fabric12111.h"
#include "instances/IconList.h"
#include "instances/InstanceList.h"
#include "modpacks/ModpackPrompts.h"
#include "modpacks/atlauncher/PackInstallTask.h"
#include "modpacks/atlauncher/UserInteractionSupport.h"
#include "support/MetaFixture.h"
#include "support/TestStagingPolicy.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace atl_fixtures {

// Gives lower-case hex. BlockedFilesPrompt compares it with a mod's hash as plain strings, so a
// hash written in upper case would not match.
inline QString md5(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

inline QString sha1(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
}

// A zip archive's bytes, built with the archive writer.
inline QByteArray zip(const QString& scratch, const QList<Fixture::Entry>& entries)
{
    // A failed write gives empty bytes; on success the archive also stays on disk at the scratch
    // path.
    if (!Fixture::write(scratch, entries, "zip"))
        return {};
    QFile file(scratch);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Answers as told and writes down what it was asked, in order: at once, or
// from the event loop when `later` is set, as a window would.
struct RecordingUser : ATLauncher::UserInteractionSupport {
    QStringList calls;
    // The default is a list with nothing in it, which is an answer; nullopt passes no list at all.
    std::optional<QList<QString>> modsAnswer = QList<QString>{};
    QString versionAnswer;
    // Runs after the message is recorded and before it is dismissed, so a test can look at or
    // change things while the message is still open.
    std::function<void()> onMessage;
    bool later = false;

    // With `later` unset the answer runs before the question's own call returns. When queued, it
    // is tied to `context`: Qt drops the call if that object is destroyed before the event loop
    // reaches it.
    void reply(QObject* context, const std::function<void()>& answer) const
    {
        if (later)
            QMetaObject::invokeMethod(context, answer, Qt::QueuedConnection);
        else
            answer();
    }

    void chooseOptionalMods(const ATLauncher::PackManifest&, const QList<ATLauncher::VersionMod>& mods, QObject* context,
                            std::function<void(std::optional<QList<QString>>)> answer) override
    {
        QStringList names;
        for (const auto& mod : mods)
            names << mod.name;
        // Two mods named A and B are recorded as "mods:A,B".
        calls << "mods:" + names.join(',');
        // The answer is copied when the question is asked, so a later change of modsAnswer does
        // not alter a queued reply.
        reply(context, [answer, given = modsAnswer] { answer(given); });
    }
    void chooseVersion(Meta::VersionList::Ptr list, const QString& minecraftVersion, QObject* context,
                       std::function<void(QString)> answer) override
    {
        // Asking for a Forge version for 1.12.2 is recorded as
        // "version:net.minecraftforge:1.12.2".
        calls << "version:" + list->uid() + ":" + minecraftVersion;
        reply(context, [answer, given = versionAnswer] { answer(given); });
    }
    void displayMessage(const QString& message, QObject* context, std::function<void()> dismissed) override
    {
        calls << "message:" + message;
        if (onMessage)
            onMessage();
        reply(context, dismissed);
    }
};

// The task owns and deletes its interaction; this one hands each question to
// the fixture's recorder.
struct ForwardingUser : ATLauncher::UserInteractionSupport {
    explicit ForwardingUser(ATLauncher::UserInteractionSupport* to) : to(to) {}
    // Not owned: the recorder has to outlive the task that deletes this forwarder.
    ATLauncher::UserInteractionSupport* to;

    void chooseOptionalMods(const ATLauncher::PackManifest& manifest, const QList<ATLauncher::VersionMod>& mods,
                            QObject* context, std::function<void(std::optional<QList<QString>>)> answer) override
    {
        to->chooseOptionalMods(manifest, mods, context, std::move(answer));
    }
    void chooseVersion(Meta::VersionList::Ptr list, const QString& minecraftVersion, QObject* context,
                       std::function<void(QString)> answer) override
    {
        to->chooseVersion(list, minecraftVersion, context, std::move(answer));
    }
    void displayMessage(const QString& message, QObject* context, std::function<void()> dismissed) override
    {
        to->displayMessage(message, context, std::move(dismissed));
    }
};

// The blocked-files dialog: marks each file whose MD5 matches one in `downloads`.
struct BlockedFilesPrompt : ModpackPrompts {
    QString downloads;
    bool reject = false;
    QList<BlockedMod> asked;
    QString hashType;

    void findBlockedMods(QWidget*, const QString&, const QString&, const QList<BlockedMod>& mods,
                         const QString& type, QObject*,
                         std::function<void(std::optional<QList<BlockedMod>>)> answer) override
    {
        // Recorded before the reject check, so a test can see what was asked even when the prompt
        // refuses.
        asked = mods;
        hashType = type;
        if (reject) {
            answer(std::nullopt);
            return;
        }
        QList<BlockedMod> result = mods;
        // The folder is searched without its subfolders. A mod with no match is handed back as it
        // came, and when several files share the hash the last one found gives the path.
        for (BlockedMod& mod : result) {
            QDirIterator it(downloads, QDir::Files);
            while (it.hasNext()) {
                const QString path = it.next();
                if (md5(fixtures::readFile(path)) == mod.hash) {
                    mod.matched = true;
                    mod.localPath = path;
                }
            }
        }
        answer(result);
    }
};

// One install's outcome.
struct Outcome {
    bool succeeded = false;
    bool aborted = false;
    QString reason;
    // Stays empty unless the list holds exactly one instance when the install ends.
    QString instanceRoot;  // the committed instance's folder
};

// Only one of these can be in use at a time, because the services, the policy and the prompt it
// installs are global.
class AtlInstallFixture {
public:
    AtlInstallFixture()
    {
        m_ok = meta.ok();
        meta.cache->addBase("ATLauncherPacks", QDir(meta.path()).filePath("cache/ATLauncherPacks"));
        global = fixtures::makeGlobalSettings(QDir(meta.path()).filePath("global.cfg"));
        global->set("DownloadGameFilesDuringInstanceCreation", false);
        icons = std::make_unique<IconList>(QStringList(), QDir(meta.path()).filePath("icons"));
        services.global = global.get();
        services.iconList = icons.get();
        // The hooks get pointers to this fixture's own members, so the destructor has to clear
        // them before those members go.
        InstanceServices::install(&services);
        policy.validator = &Fabric12111::validateComponentFile;
        StagingPolicy::install(&policy);
        ModpackPrompts::install(&prompt);
        prompt.downloads = QDir(meta.path()).filePath("Downloads");
        QDir().mkpath(prompt.downloads);
        QDir().mkpath(instancesRoot());
        // The override lasts as long as m_base lives. Its value comes from the running server, so
        // `meta` must already be constructed.
        m_base = std::make_unique<BuildConfigOverride>(std::initializer_list<std::pair<const char*, QString>>{
            { "ATL_DOWNLOAD_BASE", server().url("/containers/atl/").toString() } });
    }

    ~AtlInstallFixture()
    {
        // Undone in the reverse order of the constructor. Members are destroyed only after this
        // body, so no hook points at a dead member.
        m_base.reset();
        ModpackPrompts::install(nullptr);
        StagingPolicy::install(nullptr);
        InstanceServices::install(nullptr);
    }

    bool ok() const { return m_ok; }
    TestHttpServer& server() { return meta.net.server; }
    QString path(const QString& relative) const { return QDir(meta.path()).filePath(relative); }
    QString instancesRoot() const { return path("instances"); }

    // Serves a file under the download server base.
    void serve(const QString& relative, const QByteArray& body)
    {
        // "packs/a.zip" is served as "/containers/atl/packs/a.zip", the path that url() builds for
        // the same relative name.
        server().setResponse(("/containers/atl/" + relative).toUtf8(), TestHttpServer::Response::ok(body));
    }
    void serveManifest(const QString& safeName, const QString& version, const QJsonObject& manifest)
    {
        // The pack "MyPack" at "2.0" becomes packs/MyPack/versions/2.0/Configs.json. The safe name
        // goes into the path as given.
        serve(QStringLiteral("packs/%1/versions/%2/Configs.json").arg(safeName, version),
              QJsonDocument(manifest).toJson());
    }
    QUrl url(const QString& relative) { return server().url("/containers/atl/" + relative); }

    // Runs the install through the instance list's staging until it ends.
    Outcome install(const QString& pack, const QString& version,
                    ATLauncher::InstallMode mode = ATLauncher::InstallMode::Install,
                    const std::function<void(ATLauncher::PackInstallTask*)>& started = {})
    {
        // A new list is made and loaded for each call, so a second install finds the instances
        // that an earlier one committed.
        InstanceList instances(global.get(), { instancesRoot() });
        instances.setInstanceFactory(gameInstanceFactory());
        instances.loadList();
        // The task gets a forwarder of its own to delete, while `user` stays with the fixture and
        // keeps its records after the task is gone.
        auto* task = new ATLauncher::PackInstallTask(new ForwardingUser(&user), pack, version, mode);
        std::unique_ptr<Task> staging(instances.wrapInstanceTask(task));
        // Both spies are connected before start(), so an install that ends at once is still
        // counted.
        QSignalSpy finished(staging.get(), &Task::finished);
        QSignalSpy aborted(staging.get(), &Task::aborted);
        staging->start();
        if (started)
            started(task);
        Outcome outcome;
        // wait() sees only signals that come after it is called, so a task that ended inside
        // start() is caught by isFinished() first.
        if (!staging->isFinished() && !finished.wait(30000)) {
            outcome.reason = "the install never ended";
            return outcome;
        }
        outcome.succeeded = staging->wasSuccessful();
        outcome.aborted = !aborted.isEmpty();
        outcome.reason = staging->failReason();
        if (instances.count() == 1)
            outcome.instanceRoot = instances.at(0)->instanceRoot();
        return outcome;
    }

    // Everything left in the instances folder but the empty staging parent.
    QStringList leftovers() const
    {
        QStringList names = QDir(instancesRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // A staging parent with something in it stays in the list, so a staging folder that was
        // not cleaned up shows as a leftover.
        if (names.contains(".tmp") && QDir(instancesRoot() + "/.tmp").isEmpty())
            names.removeAll(".tmp");
        names.removeAll("instgroups.json");
        return names;
    }

    // Declared first and so destroyed last: the settings, the icons and the instances all live in
    // its folder, and the downloads come from its server.
    MetaServiceFixture meta;
    std::unique_ptr<INISettingsObject> global;
    std::unique_ptr<IconList> icons;
    TestServices services;
    TestStagingPolicy policy;
    BlockedFilesPrompt prompt;
    RecordingUser user;

private:
    bool m_ok = false;
    std::unique_ptr<BuildConfigOverride> m_base;
};

}  // namespace atl_fixtures
