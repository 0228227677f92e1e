/*
 * Builds a complete small launcher around a temporary folder, so that pack installs and exports
 * can run without a real network or a user. PackEnvironment starts the two local servers, points
 * the build configuration at them, installs fake prompts and services for its own lifetime, and
 * offers import() to run a pack through the staging step. The free functions produce the matching
 * input: jars, archives, hashes and the JSON records the two platforms would return. File names,
 * hashes and addresses are derived the same way in the builders and in the server replies, so an
 * archive made here can be installed from the same environment.
 */
#pragma once

// What the pack installer tests share: an instance list with game instances,
// the global settings they need, the fake questions, packs and jars built in
// the public forms, and a runner that imports through the staging step.

#include "TestHttpServer.h"
#include "TestEnv.h"
#include "core/archives/ArchiveFixtures.h"
#include "game/GameFixtures.h"
#include "support/TestServices.h"
#include "support/TestStagingPolicy.h"

#include "buildconfig/BuildConfig.h"
#include "buildconfig/BuildConfigOverride.h"
#include "game/GameInstanceFactory.h"
#include "launch/Fabric12111.h"
#include "instances/InstanceImportTask.h"
#include "instances/InstanceList.h"
#include "instances/InstancePrompts.h"
#include "modpacks/ModpackPrompts.h"
#include "modpacks/ModpackRegistry.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <sys/stat.h>

namespace pack_fixtures {

using Response = TestHttpServer::Response;

// Borrows the list without owning it. It is null until PackEnvironment has built its list, and
// uninstalling the services has to come before that list is deleted.
struct PackServices : TestServices {
    InstanceList* list = nullptr;
    InstanceList* instanceList() override { return list; }
};

// Answers every question at once with what the test set, and counts them.
struct FakeModpackPrompts : ModpackPrompts {
    // An empty list means the question was answered and no file was picked. std::nullopt gives no
    // list at all.
    std::optional<QStringList> optionalAnswer = QStringList{};
    bool trustAnswer = true;
    bool continueAnswer = true;
    // By default the blocked files are handed back unchanged. A test replaces the function to
    // report them as found or to return std::nullopt.
    std::function<std::optional<QList<BlockedMod>>(QList<BlockedMod>)> blocked = [](QList<BlockedMod> mods) {
        return std::optional(mods);
    };
    // Holds the last question's files, as does blockedAsked, while untrustedAsked and
    // continueAsked grow by one element per question.
    QStringList optionalAsked;
    QList<QStringList> untrustedAsked;
    QStringList continueAsked;
    QList<BlockedMod> blockedAsked;
    // Runs once the blocked files' answer has returned.
    std::function<void()> afterBlocked;
    // Runs while a continue question is open, before it is answered.
    std::function<void()> whileContinueAsked;

    void chooseOptionalFiles(QWidget*, const QStringList& files, QObject*,
                             std::function<void(std::optional<QStringList>)> answer) override
    {
        // Recorded before answering, because the answer callback runs the asker's next steps right
        // here and may lead to further questions.
        optionalAsked = files;
        answer(optionalAnswer);
    }
    void confirmUntrustedFiles(QWidget*, const QStringList& files, QObject*, std::function<void(bool)> answer) override
    {
        untrustedAsked << files;
        answer(trustAnswer);
    }
    void findBlockedMods(QWidget*, const QString&, const QString&, const QList<BlockedMod>& mods, const QString&,
                         QObject*, std::function<void(std::optional<QList<BlockedMod>>)> answer) override
    {
        blockedAsked = mods;
        answer(blocked(mods));
        // Calling an empty std::function throws, so a hook the test has not set is skipped.
        if (afterBlocked)
            afterBlocked();
    }
    void askToContinue(QWidget*, const QString& title, const QString&, QObject*, std::function<void(bool)> answer) override
    {
        // Stored before the hook runs, so whileContinueAsked can already see which question is
        // open.
        continueAsked << title;
        if (whileContinueAsked)
            whileContinueAsked();
        answer(continueAnswer);
    }
};

// Answers at once with what the test set, or holds the update and rename
// questions open until the test answers them.
struct FakeInstancePrompts : InstancePrompts {
    UpdateChoice update = UpdateChoice::Update;
    RenameChoice rename = RenameChoice::Keep;
    SaveRemovalAnswer saves = SaveRemovalAnswer::Remove;
    int updateAsked = 0;
    int renameAsked = 0;
    int savesAsked = 0;
    // With a hold flag set, the question stays open: its callback is kept in the matching held
    // function and the task goes on when the test calls it. A second question held in the same way
    // replaces the first callback.
    bool holdUpdate = false;
    bool holdRename = false;
    std::function<void(UpdateChoice)> heldUpdate;
    std::function<void(RenameChoice)> heldRename;
    void askUpdateOrCreate(QWidget*, const QString&, QObject*, std::function<void(UpdateChoice)> answer) override
    {
        ++updateAsked;
        if (holdUpdate)
            heldUpdate = std::move(answer);
        else
            answer(update);
    }
    QString renameSuggested;
    void askRenameToNewVersion(QWidget*, const QString&, const QString& newName, QObject*,
                               std::function<void(RenameChoice)> answer) override
    {
        ++renameAsked;
        // Keeps the name the installer offered, for tests that check the suggestion as well as the
        // answer.
        renameSuggested = newName;
        if (holdRename)
            heldRename = std::move(answer);
        else
            answer(rename);
    }
    void askToDeleteSaves(QWidget*, QObject*, std::function<void(SaveRemovalAnswer)> answer) override
    {
        ++savesAsked;
        answer(saves);
    }
    void showDownloadError(const QString&) override {}
    void warn(QWidget*, const QString&, const QString&) override {}
};

// Writes a real archive at scratch and reads it back, so the bytes are what a download would
// deliver. scratch must be a writable path, and the file stays there. Failure ends the test
// program, because a helper that returns a value cannot use QVERIFY.
inline QByteArray zipBytes(const QString& scratch, const QList<Fixture::Entry>& entries)
{
    if (!Fixture::write(scratch, entries))
        qFatal("cannot write %s", qPrintable(scratch));
    QFile file(scratch);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A small Fabric mod jar.
inline QByteArray jar(const QString& scratch, const QString& id)
{
    // The id goes into the metadata and into Main.class, so jars with different ids have different
    // bytes and hashes. Main.class holds just that text and is no loadable class.
    const QByteArray json = QJsonDocument(QJsonObject{ { "schemaVersion", 1 }, { "id", id }, { "version", "1.0" },
                                                       { "name", id } })
                                .toJson();
    return zipBytes(scratch, { Fixture::file("fabric.mod.json", json), Fixture::file("Main.class", id.toUtf8()) });
}

// Gives lowercase hex text. The tests use it both as a lookup key and as JSON content, so the two
// match without conversion.
inline QString hex(const QByteArray& bytes, QCryptographicHash::Algorithm algorithm)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, algorithm).toHex());
}

// Lets a test tell whether a file was kept or written anew. stat() follows links, so a link
// reports its target's number. A missing path gives 0, so two missing paths compare as equal;
// check for 0 first.
inline quint64 inode(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_ino;
}

// Every path below root, folders marked with a trailing "/".
inline QStringList tree(const QString& root)
{
    // Hidden and system entries are included, which also brings in broken links. Links to folders
    // are listed but not entered, and get no trailing slash. A folder with one jar gives "mods/"
    // and "mods/a.jar".
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out << QDir(root).relativeFilePath(path) + (it.fileInfo().isDir() && !it.fileInfo().isSymLink() ? "/" : "");
    }
    // QDirIterator promises no order, so sorting is what makes two trees comparable.
    out.sort();
    return out;
}

// One file of a Modrinth pack index, with its bytes.
struct PackJar {
    QString path;  // in the index
    QByteArray bytes;
    QString url{};  // empty: served from the CDN under its file name
    // An empty object leaves "env" out of the index entry altogether.
    QJsonObject env{};
};

// The Modrinth API's version record of a file found by its hash.
inline QJsonObject modrinthVersion(const QString& projectId, const QString& sha512)
{
    // The version id is built from the hash, so different files get different versions: a hash
    // starting with "abcdef12" gives "v-abcdef12".
    return QJsonObject{ { "project_id", projectId },
                        { "id", "v-" + sha512.left(8) },
                        { "date_published", "2025-01-01T00:00:00Z" },
                        { "game_versions", QJsonArray{ "1.21.11" } },
                        { "loaders", QJsonArray{ "fabric" } },
                        { "name", "Version" },
                        { "version_number", "1.0" },
                        { "version_type", "release" },
                        { "files", QJsonArray{ QJsonObject{ { "url", "https://cdn.example/x.jar" },
                                                            { "filename", "x.jar" },
                                                            { "primary", true },
                                                            { "hashes", QJsonObject{ { "sha512", sha512 } } } } } } };
}

// Answers the lookups a Modrinth pack install makes after its downloads:
// versions by file hash and projects by id.
inline Response answerModrinthLookup(const TestHttpServer::Request& request)
{
    const QUrl url(QString::fromUtf8("http://h" + request.path));
    if (url.path() == "/v2/version_files") {
        QJsonObject reply;
        // Every hash asked for is recognised, and each gets a project named after its first six
        // characters, such as "Pabcdef". Tests that need unknown files must set a handler of their
        // own.
        for (const QJsonValue& hash : QJsonDocument::fromJson(request.body).object().value("hashes").toArray())
            reply.insert(hash.toString(), modrinthVersion("P" + hash.toString().left(6), hash.toString()));
        return Response::ok(QJsonDocument(reply).toJson());
    }
    if (url.path() == "/v2/projects") {
        QJsonArray reply;
        // The ids arrive as a percent-encoded JSON array and must be decoded fully before they
        // parse.
        const auto ids = QJsonDocument::fromJson(QUrlQuery(url).queryItemValue("ids", QUrl::FullyDecoded).toUtf8()).array();
        for (const QJsonValue& id : ids)
            reply.append(QJsonObject{ { "id", id }, { "title", "Project" }, { "slug", "slug-" + id.toString() },
                                      { "project_type", "mod" } });
        return Response::ok(QJsonDocument(reply).toJson());
    }
    // Cuts off the 12 characters of the prefix and returns the rest as the id, so any project
    // asked for exists.
    if (url.path().startsWith("/v2/project/"))
        return Response::ok(QJsonDocument(QJsonObject{ { "id", url.path().mid(12) }, { "title", "Project" },
                                                        { "slug", "slug" }, { "project_type", "mod" } })
                                .toJson());
    return Response::withStatus(404);
}

// The CurseForge API's record of a file; a null address marks it blocked.
inline QJsonObject curseForgeFile(int projectId, int fileId, const QString& fileName, const QString& sha1,
                                  const QJsonValue& downloadUrl)
{
    // downloadUrl is a QJsonValue and not a string, so that a caller can pass a real JSON null.
    return QJsonObject{ { "id", fileId },
                        { "modId", projectId },
                        { "fileDate", "2025-01-01T00:00:00Z" },
                        { "displayName", fileName },
                        { "fileName", fileName },
                        { "releaseType", 1 },
                        { "gameVersions", QJsonArray{ "1.21.11", "Fabric" } },
                        { "hashes", QJsonArray{ QJsonObject{ { "algo", 1 }, { "value", sha1 } } } },
                        { "downloadUrl", downloadUrl } };
}

// Runs a task that is not an install (an export) to its end.
inline bool runTask(Task& task)
{
    // The spy has to exist before start(), because a task may finish inside that call. Waiting is
    // then skipped, as wait() looks for a new signal and would sit out its 30 seconds.
    QSignalSpy finished(&task, &Task::finished);
    task.start();
    if (finished.isEmpty())
        finished.wait(30000);
    return task.wasSuccessful();
}

// A CurseForge manifest's "minecraft" object.
inline QJsonObject fabricTarget(const QString& game = QStringLiteral("1.21.11"),
                                const QString& loader = QStringLiteral("fabric-0.16.10"))
{
    // The defaults match the versions used by mrpack(), so both pack formats describe the same
    // game by default.
    return QJsonObject{ { "version", game }, { "modLoaders", QJsonArray{ QJsonObject{ { "id", loader }, { "primary", true } } } } };
}

// The common ground: folders, settings, the instance list and the seams.
class PackEnvironment {
public:
    // Declared first and so destroyed last, after the members that work with files inside it.
    QTemporaryDir dir;
    TestHttpServer cdn;
    TestHttpServer api;
    QNetworkAccessManager nam;
    TestEnv net;
    std::unique_ptr<INISettingsObject> global;
    std::unique_ptr<InstanceList> list;
    PackServices services;
    FakeModpackPrompts prompts;
    FakeInstancePrompts instancePrompts;
    TestStagingPolicy policy;
    ModpackRegistry registry;
    BuildConfigOverride config;
    // Copied while the members are initialised, before the constructor body replaces the list. The
    // destructor puts it back.
    QStringList savedTrustedHosts = BuildConfig.mrpackTrustedHosts;

    // The Scoped members point to objects declared above them. Keeping them below means they are
    // destroyed first, so no installed pointer outlives its object.
    Net::Environment::Scoped netScoped{ &net };
    ModpackPrompts::Scoped promptsScoped{ &prompts };
    InstancePrompts::Scoped instancePromptsScoped{ &instancePrompts };
    StagingPolicy::Scoped policyScoped{ &policy };
    ModpackCreationRegistry::Scoped registryScoped{ &registry };

    PackEnvironment()
    {
        net.nam = &nam;
        net.retryLimit = 0;
        // The servers listen on different addresses, so downloads and API calls differ by host.
        // The download address is repeated in the host settings and the trusted hosts at the end
        // of this constructor, and all of them must agree.
        if (!cdn.listen(QStringLiteral("127.0.0.2")) || !api.listen(QStringLiteral("127.0.0.3")))
            qFatal("cannot listen");
        global = game_fixtures::makeGlobalSettings(path("global.cfg"));
        // The settings are registered before the instance list is made, as the list receives this
        // settings object.
        global->registerSetting("InstanceDir", "instances");
        global->registerSetting("SkipModpackUpdatePrompt", false);
        global->registerSetting("DownloadGameFilesDuringInstanceCreation", false);
        global->registerSetting("NumberOfConcurrentTasks", 4);
        global->registerSetting("FallbackMRBlockedMods", true);
        QDir().mkpath(root());
        list = std::make_unique<InstanceList>(global.get(), QStringList{ root() });
        list->setInstanceFactory(gameInstanceFactory());
        // The group file is put beside the instance root, not in it. Inside the root it would
        // count as a leftover in nothingLeft().
        list->setGroupFilePathForTests(path("instgroups.json"));
        list->loadList();
        services.global = global.get();
        services.list = list.get();
        // Installed after its pointers are filled in, so nobody can get a services object without
        // settings or list.
        InstanceServices::install(&services);
        policy.validator = [](const QString& folder) { return Fabric12111::validateComponentFile(folder); };
        // Set after listen() has succeeded, when the server has its real address. Both platforms
        // share the api server, and their requests are told apart by the "/v2" and "/v1" prefixes.
        config.setAddress("MODRINTH_API", api.url("/v2").toString());
        config.setAddress("CURSE_FORGE_API", api.url("/v1").toString());
        config.setAddress("MODRINTH_CDN_HOST", "127.0.0.2");
        config.setAddress("CURSE_FORGE_CDN_HOST", "127.0.0.2");
        // This is a global that PackEnvironment changes directly, so an environment that is not
        // destroyed would leave it changed for later tests.
        BuildConfig.mrpackTrustedHosts = { "127.0.0.2" };
    }
    ~PackEnvironment()
    {
        BuildConfig.mrpackTrustedHosts = savedTrustedHosts;
        // The services hold a raw pointer to the list and must be withdrawn first. Resetting the
        // list here, not with the other members, lets it go while the fakes declared after it are
        // still in place.
        InstanceServices::install(nullptr);
        list.reset();
    }

    QString path(const QString& relative) const { return dir.filePath(relative); }
    QString root() const { return path("instances"); }

    // Serves the jars on the CDN and answers the metadata lookups.
    void serve(const QList<PackJar>& jars)
    {
        // A jar is served under its bare file name, so "mods/a.jar" is found at "/a.jar". Two jars
        // with the same file name in different folders would share one address. The call also
        // replaces any API handler set earlier.
        for (const PackJar& jar : jars)
            cdn.setResponse(("/" + QFileInfo(jar.path).fileName()).toUtf8(), Response::ok(jar.bytes));
        api.setHandler(answerModrinthLookup);
    }

    QJsonObject fileEntry(const PackJar& jar) const
    {
        // Has to build the same address as serve(). A url set in the jar is used as it stands, for
        // example to name a host that is not trusted.
        const QString url = jar.url.isEmpty() ? cdn.url("/" + QFileInfo(jar.path).fileName()).toString() : jar.url;
        QJsonObject entry{ { "path", jar.path },
                           { "hashes", QJsonObject{ { "sha1", hex(jar.bytes, QCryptographicHash::Sha1) },
                                                    { "sha512", hex(jar.bytes, QCryptographicHash::Sha512) } } },
                           { "downloads", QJsonArray{ url } },
                           { "fileSize", jar.bytes.size() } };
        if (!jar.env.isEmpty())
            entry["env"] = jar.env;
        return entry;
    }

    // A ".mrpack" in the public form, for the given game with Fabric.
    QString mrpack(const QString& name, const QString& version, const QJsonArray& files,
                   QList<Fixture::Entry> extra = {}, const QString& minecraft = QStringLiteral("1.21.11"))
    {
        const QJsonObject index{ { "formatVersion", 1 },
                                 { "game", "minecraft" },
                                 { "versionId", version },
                                 { "name", name },
                                 { "files", files },
                                 { "dependencies", QJsonObject{ { "minecraft", minecraft }, { "fabric-loader", "0.16.10" } } } };
        // extra is the function's own copy, so adding the index does not touch the caller's list.
        extra.prepend(Fixture::file("modrinth.index.json", QJsonDocument(index).toJson()));
        // The name is "Pack-1.mrpack" for "Pack" and "1". Packs with the same name and version
        // share a path, so vary one of them when a test needs both files.
        const QString file = path(QStringLiteral("%1-%2.mrpack").arg(name, version));
        if (!Fixture::write(file, extra))
            qFatal("cannot write pack");
        return file;
    }

    // A CurseForge pack zip in the public form: "manifest.json" listing the
    // files ({"projectID", "fileID", "required"}) and the overrides folder.
    QString curseForgePack(const QString& name, const QString& version, const QJsonArray& files,
                           QList<Fixture::Entry> extra = {}, const QJsonValue& overrides = "overrides",
                           const QJsonObject& minecraft = fabricTarget())
    {
        // overrides accepts any JSON value, which lets a test write a manifest whose overrides
        // entry is null or not a string.
        const QJsonObject manifest{ { "manifestType", "minecraftModpack" }, { "manifestVersion", 1 }, { "name", name },
                                    { "version", version }, { "author", "someone" }, { "minecraft", minecraft },
                                    { "files", files }, { "overrides", overrides } };
        extra.prepend(Fixture::file("manifest.json", QJsonDocument(manifest).toJson()));
        const QString file = path(QStringLiteral("%1-%2.zip").arg(name, version));
        if (!Fixture::write(file, extra))
            qFatal("cannot write pack");
        return file;
    }

    struct Run {
        bool succeeded = false;
        bool aborted = false;
        QString reason;
    };

    // What is wrong with an update whose instance was deleted meanwhile
    // (by the test, which says whether that worked): empty when the update
    // failed in words and the instance stays gone.
    static QString deletedInstanceProblem(const Run& run, bool deleted, bool instanceLives, const QString& folder)
    {
        // Returns the first problem found, with the test's own failed deletion first, so a bad
        // setup is not mistaken for a bad update. The failure text is compared word for word, so
        // rewording it in the installer means changing it here too.
        if (!deleted)
            return QStringLiteral("the instance was not deleted");
        if (instanceLives)
            return QStringLiteral("the deleted instance lives on");
        if (run.succeeded)
            return QStringLiteral("the update succeeded");
        if (run.reason != QLatin1String("The instance to update was deleted while its update was prepared."))
            return QStringLiteral("the update failed with: ") + run.reason;
        if (QFileInfo::exists(folder))
            return QStringLiteral("the instance folder came back");
        return {};
    }

    // Imports through the staging step, as a new-instance page does.
    Run import(const QUrl& source, const QString& packName, bool trusted = false,
               const QMap<QString, QString>& packInfo = {}, bool confirmUpdate = true)
    {
        // The inner task is set up completely before it is wrapped. From then on only the wrapper
        // is started and watched, and the unique_ptr owns the wrapper.
        auto* task = new InstanceImportTask(source, trusted, nullptr, packInfo);
        task->setPackName(packName, QString());
        task->setIcon("default");
        task->setConfirmUpdate(confirmUpdate);
        std::unique_ptr<Task> staging(list->wrapInstanceTask(task));
        QSignalSpy finished(staging.get(), &Task::finished);
        QSignalSpy aborted(staging.get(), &Task::aborted);
        staging->start();
        // A run that ended inside start() needs no wait, as in runTask(). After a timeout the
        // result is read from the task as it stands.
        if (finished.isEmpty())
            finished.wait(30000);
        return { staging->wasSuccessful(), !aborted.isEmpty(), staging->failReason() };
    }

    // The instance folders of the root, hidden staging left out.
    QStringList instanceFolders() const
    {
        // Without QDir::Hidden, entryList skips names that start with a dot, and so the staging
        // folder ".tmp".
        return QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // Nothing of a failed install is left: the root holds at most the staging
    // step's own folder, empty.
    bool nothingLeft() const
    {
        // Hidden and system entries are asked for here, so leftovers with a dot name count too. A
        // root that is empty passes, and so does one holding just an empty ".tmp". A missing
        // ".tmp" lists as empty, so the second half needs no check that it exists.
        const QStringList entries = QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        return (entries.isEmpty() || entries == QStringList{ ".tmp" }) &&
               QDir(root() + "/.tmp").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty();
    }
};

}  // namespace pack_fixtures
