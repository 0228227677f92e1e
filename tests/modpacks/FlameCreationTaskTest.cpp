/*
 * Imports CurseForge packs from end to end against local servers and checks the instance that
 * results, or that a refused or failed import leaves none. A test describes its mods as CfFile
 * values; serve() turns them into the answers of the lookup and download servers, pack() writes
 * the archive that lists them, and the import then runs through PackEnvironment. The member fields
 * bend single answers, such as a failing path or a broken entry, and init() puts them back before
 * the next test. Update tests install version 1.0 first, reload the instance list and import 2.0
 * under the same name or with the instance's id.
 */
#include "PackFixtures.h"
#include "support/HeldWorkers.h"
#include "support/WorldFixtures.h"

#include "support/LaterSaveHook.h"
#include "core/settings/INISettingsObject.h"
#include "game/steps/LaunchStepServices.h"
#include "core/FileSystem.h"
#include "instances/BaseInstance.h"

#include <QMutex>
#include <QPointer>

using namespace pack_fixtures;

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace flamecreationtasktest {

// Reports a fixed amount of memory, so the limit of 90% is the same on every machine: 16384 MiB
// gives 14745.6 MiB, the figure loaderAndMemory() expects in the warning.
struct MemoryServices : LaunchStepServices {
    quint64 total = 16384;
    quint64 totalRamMiB() override { return total; }
};

// One file as both sides see it: pack() writes just its ids and the required flag into the
// manifest, while name, hash, address and class reach the task through the server's answers. A
// test can therefore make the platform's answer hostile without touching the pack.
struct CfFile {
    int projectId;
    int fileId;
    QByteArray bytes;
    QString fileName;
    bool required = true;
    // Decides where the file ends up: 6 goes to "mods", 12 to "resourcepacks", and 17 is a world
    // for "saves".
    int classId = 6;
    bool blocked = false;  // no download address from CurseForge
    QString servedHash{};  // overrides the sha1 the API reports
};

}  // namespace flamecreationtasktest

using namespace flamecreationtasktest;

// Qt Test runs all functions and rows on one object of this class, so whatever a row leaves in the
// fields would reach the next one if init() did not reset it.
class FlameCreationTaskTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PackEnvironment> m_env;
    // Declared before m_memoryScoped, which points at it, so it is still alive when the scope
    // ends.
    MemoryServices m_memory;
    std::unique_ptr<LaunchStepServices::Scoped> m_memoryScoped;
    // Not reset by init(): the number just has to differ between the archives of one test, as
    // every environment is new.
    int m_scratch = 0;
    QList<int> m_extraIds;  // answered although no pack lists them
    QHash<QString, QByteArray> m_modrinthKnows;  // sha1 -> bytes served at /mr/<sha1>.jar
    QByteArray m_failingPath;  // answered with a server error
    QJsonArray m_projectsAppended;  // answered after the listed projects
    int m_brokenFileAt = -1;  // the files answer's entry at this index is not an object

    // A fresh path for each archive built, since several jars are made in one test. The "scratch"
    // prefix is also what hostilePacks() uses to leave these files out of its before and after
    // comparison.
    QString scratch() { return m_env->path(QStringLiteral("scratch-%1.zip").arg(++m_scratch)); }

    // A blocked file gets a null address, the others one on the CDN server made from the file id,
    // which serve() fills with the bytes. The hash is that of the real bytes unless servedHash
    // replaces it.
    QJsonObject fileJson(const CfFile& file) const
    {
        return curseForgeFile(file.projectId, file.fileId, file.fileName,
                              file.servedHash.isEmpty() ? hex(file.bytes, QCryptographicHash::Sha1) : file.servedHash,
                              file.blocked ? QJsonValue(QJsonValue::Null)
                                           : QJsonValue(m_env->cdn.url("/cf/" + QString::number(file.fileId)).toString()));
    }

    // Call it after the file list and m_modrinthKnows are complete: the list is copied into the
    // handler and the CDN answers are set here once. The other fields are read through "this" at
    // each request, so a change to them still counts later.
    void serve(const QList<CfFile>& files)
    {
        for (const CfFile& file : files)
            m_env->cdn.setResponse(("/cf/" + QString::number(file.fileId)).toUtf8(), Response::ok(file.bytes));
        for (auto it = m_modrinthKnows.cbegin(); it != m_modrinthKnows.cend(); ++it)
            m_env->cdn.setResponse(("/mr/" + it.key() + ".jar").toUtf8(), Response::ok(it.value()));
        m_env->api.setHandler([this, files](const TestHttpServer::Request& request) {
            const QByteArray path = request.path;
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            // Looked at before the normal answers. The comparison is for the whole path, so
            // failing /v1/mods leaves /v1/mods/files working.
            if (path == m_failingPath)
                return Response::withStatus(500);
            if (path == "/v1/mods/files") {
                QJsonArray data;
                // Entries come in the order the ids were asked for, and an id that no file has is
                // left out without an error.
                for (const QJsonValue& id : body["fileIds"].toArray())
                    for (const CfFile& file : files)
                        if (file.fileId == id.toVariant().toInt())
                            data.append(fileJson(file));
                // An entry nobody asked for must be ignored; installsACurseForgePack() checks that
                // extra.jar does not appear.
                for (int extra : m_extraIds)
                    data.append(fileJson({ 1, extra, "extra", "extra.jar" }));
                // A number in place of an object. The index counts entries of the finished answer,
                // extras included, and an answer too short to have that entry stays intact.
                if (m_brokenFileAt >= 0 && m_brokenFileAt < data.size())
                    data[m_brokenFileAt] = 7;
                return Response::ok(QJsonDocument(QJsonObject{ { "data", data } }).toJson());
            }
            if (path == "/v1/mods") {
                QJsonArray data;
                for (const QJsonValue& id : body["modIds"].toArray())
                    for (const CfFile& file : files)
                        if (file.projectId == id.toVariant().toInt())
                            data.append(QJsonObject{ { "id", file.projectId },
                                                     { "name", QStringLiteral("Project %1").arg(file.projectId) },
                                                     { "slug", QStringLiteral("p%1").arg(file.projectId) },
                                                     { "classId", file.classId },
                                                     { "links", QJsonObject{ { "websiteUrl", "https://cf.example/p" } } } });
                // Placed last so that an id already listed above is met a second time, with the
                // later values.
                for (const QJsonValue& project : m_projectsAppended)
                    data.append(project);
                return Response::ok(QJsonDocument(QJsonObject{ { "data", data } }).toJson());
            }
            // The Modrinth lookup by sha1, used for files CurseForge gives no address for. The
            // reply is an object keyed by hash, and an unknown hash is simply absent from it.
            if (path == "/v2/version_files") {
                QJsonObject reply;
                for (const QJsonValue& hash : body["hashes"].toArray()) {
                    if (!m_modrinthKnows.contains(hash.toString()))
                        continue;
                    const QByteArray bytes = m_modrinthKnows.value(hash.toString());
                    // The file name here differs from the CurseForge one on purpose of the check
                    // that the installed copy is called b.jar, not elsewhere.jar. The sha512 is
                    // computed from the same bytes that serve() put on the CDN.
                    reply.insert(hash.toString(),
                                 QJsonObject{ { "id", "mv" }, { "project_id", "mp" }, { "name", "v" }, { "version_number", "1" },
                                              { "date_published", "2025-01-01T00:00:00Z" }, { "version_type", "release" },
                                              { "game_versions", QJsonArray{ "1.21.11" } }, { "loaders", QJsonArray{ "fabric" } },
                                              { "files", QJsonArray{ QJsonObject{
                                                             { "url", m_env->cdn.url("/mr/" + hash.toString() + ".jar").toString() },
                                                             { "filename", "elsewhere.jar" }, { "primary", true },
                                                             { "hashes", QJsonObject{ { "sha1", hash.toString() },
                                                                                      { "sha512", hex(bytes, QCryptographicHash::Sha512) } } } } } } });
                }
                return Response::ok(QJsonDocument(reply).toJson());
            }
            // Any lookup not foreseen here fails, so a new kind of request shows up in the tests
            // and does not pass as an empty answer.
            return Response::withStatus(404);
        });
    }

    // Writes a pack archive and returns its path. The overrides value is a QJsonValue and goes
    // into the manifest as given, which lets hostilePacks() pass a path that leads elsewhere while
    // the archive still holds a plain "overrides" folder.
    QString pack(const QString& name, const QString& version, const QList<CfFile>& files, QList<Fixture::Entry> extra = {},
                 const QJsonValue& overrides = "overrides", int recommendedRam = 0, const QString& loader = "fabric-0.16.10",
                 const QString& gameVersion = "1.21.11")
    {
        QJsonArray entries;
        for (const CfFile& file : files)
            entries.append(QJsonObject{ { "projectID", file.projectId }, { "fileID", file.fileId }, { "required", file.required } });
        QJsonObject minecraft = fabricTarget(gameVersion, loader);
        // With 0 the field is left out of the manifest altogether, which is the "none" row of
        // loaderAndMemory(), not a recommendation of 0 MiB.
        if (recommendedRam)
            minecraft["recommendedRam"] = recommendedRam;
        return m_env->curseForgePack(name, version, entries, extra, overrides, minecraft);
    }

    // Pack 1.0 with a installed, a and b served: the instance's folder, or
    // empty when the install failed.
    QString installToUpdate(const CfFile& a, const CfFile& b)
    {
        serve({ a, b });
        if (!m_env->import(QUrl::fromLocalFile(pack("Pack", "1.0", { a })), "Pack").succeeded)
            return {};
        // The list has to know the new instance before an update is imported; the callers also
        // take it from there with at(0).
        m_env->list->loadList();
        return onlyInstance();
    }

    // Empty unless there is exactly one folder. A second instance, for example from an update that
    // did not replace the old one, so makes the path checks of the caller fail.
    QString onlyInstance() const
    {
        const QStringList folders = m_env->instanceFolders();
        return folders.size() == 1 ? m_env->root() + "/" + folders.first() : QString();
    }

    // Reads the file from disk with a settings object of its own, so it sees what was saved and
    // not what a live instance holds. The key is registered with an empty default, so a key
    // missing from the file reads as an empty string.
    static QString setting(const QString& folder, const QString& key)
    {
        INISettingsObject settings(folder + "/instance.cfg");
        settings.registerSetting(key, QString());
        return settings.get(key).toString();
    }

private slots:
    void init()
    {
        m_projectsAppended = {};
        m_brokenFileAt = -1;
        m_env = std::make_unique<PackEnvironment>();
        // Without a key set, the header check on the /v1 requests in installsACurseForgePack()
        // would have nothing to compare with.
        m_env->net.key = "secret-key";
        // Comes after the environment and is undone before it in cleanup(), so the two are taken
        // down in the reverse order.
        m_memoryScoped = std::make_unique<LaunchStepServices::Scoped>(&m_memory);
        m_extraIds.clear();
        m_modrinthKnows.clear();
        m_failingPath.clear();
    }
    void cleanup()
    {
        m_memoryScoped.reset();
        m_env.reset();
    }

    // One pack with four kinds of file: a plain mod, a resource pack, an optional mod and a mod
    // without a CurseForge address that Modrinth can supply. One import thus passes through each
    // of these branches and their combined order of requests.
    void installsACurseForgePack()
    {
        const CfFile mod{ 1, 11, jar(scratch(), "a"), "a.jar" };
        const CfFile resources{ 2, 22,
                                zipBytes(scratch(), { Fixture::file("pack.mcmeta", R"({"pack":{"pack_format":15,"description":"d"}})"),
                                                      Fixture::file("assets/x.txt", "x") }),
                                "res.zip", true, 12 };
        // Not required, so the user is asked about it. The prompt's answer leaves it unselected,
        // and it is still downloaded but stored as o.jar.disabled.
        const CfFile optional{ 3, 33, jar(scratch(), "o"), "o.jar", false };
        CfFile blocked{ 4, 44, jar(scratch(), "b"), "b.jar" };
        blocked.blocked = true;
        // Has to be entered before serve(), which puts these bytes at the address the Modrinth
        // answer will name.
        m_modrinthKnows.insert(hex(blocked.bytes, QCryptographicHash::Sha1), blocked.bytes);
        m_extraIds = { 99 };
        serve({ mod, resources, optional, blocked });
        const auto run = m_env->import(QUrl::fromLocalFile(pack("Pack", "1.0", { mod, resources, optional, blocked },
                                                                { Fixture::file("overrides/config/c.txt", "c") })),
                                       "Pack");
        QVERIFY2(run.succeeded, qPrintable(run.reason));
        const QString instance = onlyInstance();
        const QString game = instance + "/minecraft";
        QCOMPARE(TestFiles::read(game + "/mods/a.jar"), mod.bytes);
        QCOMPARE(TestFiles::read(game + "/resourcepacks/res.zip"), resources.bytes);
        QCOMPARE(TestFiles::read(game + "/mods/o.jar.disabled"), optional.bytes);
        // The Modrinth copy keeps the CurseForge name and is checked against its sha1.
        QCOMPARE(TestFiles::read(game + "/mods/b.jar"), blocked.bytes);
        QCOMPARE(TestFiles::read(game + "/config/c.txt"), QByteArray("c"));
        QVERIFY(!QFileInfo::exists(game + "/mods/extra.jar"));
        QVERIFY(QFileInfo::exists(instance + "/flame/manifest.json"));
        QCOMPARE(TestFiles::read(instance + "/flame/overrides.txt"), QByteArray("config/c.txt\n"));
        QCOMPARE(setting(instance, "ManagedPackType"), QStringLiteral("flame"));
        QCOMPARE(setting(instance, "iconKey"), QStringLiteral("flame"));
        QCOMPARE(m_env->prompts.optionalAsked, QStringList{ "mods/o.jar" });
        // Modrinth knew the hash of the blocked file, so nothing was left to ask the user for.
        QVERIFY(m_env->prompts.blockedAsked.isEmpty());
        const QByteArray components = TestFiles::read(instance + "/vrk-pack.json");
        QVERIFY(components.contains("1.21.11") && components.contains("0.16.10"));
        QVERIFY(!QDir(game + "/mods/.index").entryList({ "*.pw.toml" }).isEmpty());
        // The key belongs to the CurseForge API alone: no download request may carry it, while
        // each /v1 request must. The Modrinth lookup arrives at the same API server under /v2 and
        // is left out of the second check.
        for (const auto& request : m_env->cdn.requests())
            QVERIFY(!request.hasHeader("x-api-key"));
        for (const auto& request : m_env->api.requests())
            if (request.path.startsWith("/v1"))
                QCOMPARE(request.header("x-api-key"), QByteArray("secret-key"));
        QStringList order;
        for (const auto& request : m_env->api.requests())
            order << QString::fromUtf8(request.path);
        // One request of each kind in this order: the files by id, then the blocked ones by hash
        // at Modrinth, then the projects. The list is compared whole, so a repeated or additional
        // request fails the test too.
        QCOMPARE(order, (QStringList{ "/v1/mods/files", "/v2/version_files", "/v1/mods" }));
    }

    // Blocked files go through the question; the files the user fetched by
    // hand are then copied on a worker: while the pool is held, the answer
    // returns with nothing copied yet.
    void blockedFilesGoThroughTheQuestion()
    {
        CfFile blocked{ 4, 44, jar(scratch(), "b"), "b.jar" };
        blocked.blocked = true;
        serve({ blocked });
        // Turns off the lookup at Modrinth, so the blocked file can come only from the user's
        // answer.
        m_env->global->set("FallbackMRBlockedMods", false);
        TestFiles::write(m_env->path("downloads/b.jar"), blocked.bytes);
        // Filled only when the question is asked. Holding the workers from the start would stop
        // the import before it got that far, since its earlier steps need them as well.
        std::optional<HeldWorkers> held;
        // The first entry is a marker: if the callback after the answer never runs, the list is
        // not empty and the comparison at the end fails.
        QStringList copiedWhenAnswered{ "not answered" };
        m_env->prompts.blocked = [this, &held](QList<BlockedMod> mods) {
            // The list arrives as a copy, so the marks count only because it is returned. An
            // answer names for each file the place where the user's download lies.
            for (BlockedMod& mod : mods) {
                mod.matched = true;
                mod.localPath = m_env->path("downloads/b.jar");
            }
            held.emplace();
            return std::optional(mods);
        };
        m_env->prompts.afterBlocked = [this, &held, &copiedWhenAnswered] {
            copiedWhenAnswered.clear();
            // Searches the whole instances folder with its hidden parts, so a copy in the staging
            // folder would be found as well as one in a finished instance.
            for (QDirIterator it(m_env->root(), { "b.jar" }, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
                copiedWhenAnswered << it.next();
            // Has to happen inside the callback: import() does not return until the task ends, and
            // the task cannot end while the copy waits for a worker.
            held->release();
        };
        const auto run = m_env->import(QUrl::fromLocalFile(pack("Pack", "1.0", { blocked })), "Pack");
        held.reset();
        QVERIFY2(run.succeeded, qPrintable(run.reason));
        QCOMPARE(m_env->prompts.blockedAsked.size(), 1);
        // Made of the project's website address, "/download/" and the file id, here 44.
        QCOMPARE(m_env->prompts.blockedAsked[0].websiteUrl, QStringLiteral("https://cf.example/p/download/44"));
        QCOMPARE(copiedWhenAnswered, QStringList());
        QCOMPARE(TestFiles::read(onlyInstance() + "/minecraft/mods/b.jar"), blocked.bytes);
        // The user's download is still there afterwards: it was copied, not moved.
        QCOMPARE(TestFiles::read(m_env->path("downloads/b.jar")), blocked.bytes);
    }

    // A world the pack lists is unpacked into "saves"; one listed in the
    // wrong folder is moved to "saves" first.
    void worldsAreInstalled_data()
    {
        QTest::addColumn<int>("classId");
        QTest::newRow("listed as a world") << 17;
        QTest::newRow("listed as a resource pack") << 12;
    }
    void worldsAreInstalled()
    {
        QFETCH(int, classId);
        // The world sits one folder down in the archive, under "Hill", and the test expects
        // level.dat directly in the world's folder, not one level deeper.
        const QByteArray world = zipBytes(scratch(), { Fixture::file("Hill/level.dat", WorldFixtures::levelDat("Hill")),
                                                       Fixture::file("Hill/region/r.0.0.mca", QByteArray(3000, 'r')) });
        const CfFile file{ 5, 55, world, "hill.zip", true, classId };
        serve({ file });
        const auto run = m_env->import(QUrl::fromLocalFile(pack("Pack", "1.0", { file })), "Pack");
        QVERIFY2(run.succeeded, qPrintable(run.reason));
        const QString saves = onlyInstance() + "/minecraft/saves";
        // Takes the folder's name from the listing, since the test makes no demand on what the
        // world's folder is called, only that there is exactly one.
        const QStringList worlds = QDir(saves).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(worlds.size(), 1);
        QVERIFY(QFileInfo::exists(saves + "/" + worlds.first() + "/level.dat"));
        QCOMPARE(TestFiles::read(saves + "/" + worlds.first() + "/region/r.0.0.mca"), QByteArray(3000, 'r'));
    }

    // The kind says where the value is planted: in the manifest's "overrides", in the file name
    // the API reports for a download, or in that of a blocked file. "bytes" plants a wrong hash
    // instead.
    void hostilePacks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        const QString overrides = "The overrides has a path that leads to an arbitrary location (%1). This is a "
                                  "security risk and isn't allowed.";
        QTest::newRow("overrides .") << "overrides" << "." << overrides.arg(".");
        QTest::newRow("overrides ../x") << "overrides" << "../x" << overrides.arg("../x");
        // A name from the platform is refused as a whole, never renamed into a plain one.
        const QString outside = "The modpack is trying to download a file outside of the instance folder (%1). This "
                                "is a security risk and isn't allowed.";
        // A control character is named by its escape.
        for (const char* name : { "../../instance.cfg", "../../../zz-escape.jar", "sub/a.jar", "..", "a\x01.jar" }) {
            // The reason must not carry the raw control character: the single character 1 becomes
            // the four characters \x01, so the last name is shown as a\x01.jar in plain letters.
            const QString shown = QString::fromLatin1(name).replace(QChar(1), QLatin1String("\\x01"));
            QTest::newRow(qPrintable(QStringLiteral("file name %1").arg(name))) << "name" << name << outside.arg(shown);
            QTest::newRow(qPrintable(QStringLiteral("blocked copy %1").arg(name))) << "blocked" << name << outside.arg(shown);
        }
        QTest::newRow("overrides with a line break") << "overrides" << "../x\ny" << overrides.arg("../x\\x0ay");
        // An empty expected text sends the test to its other branch, which compares only the start
        // of the reason, as the rest holds details of the checksum.
        QTest::newRow("wrong bytes") << "bytes" << "" << "";
    }

    void hostilePacks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // Lies outside the instances folder and is read again at the end, so a pack that writes
        // past its own folder onto this file is noticed.
        TestFiles::write(m_env->path("canary"), "canary");
        CfFile mod{ 1, 11, jar(scratch(), "a"), "a.jar" };
        if (kind == "name")
            mod.fileName = value;
        // Forty times "e" has the length of a sha1 in hex but is not that of the jar, so the
        // download itself succeeds and only its check fails.
        if (kind == "bytes")
            mod.servedHash = QString(40, 'e');
        if (kind == "blocked") {
            mod.blocked = true;
            mod.fileName = value;
            m_env->global->set("FallbackMRBlockedMods", false);
            TestFiles::write(m_env->path("downloads/evil"), "evil");
            // Answers as if the user had fetched the file, so a task that asked first would have
            // something to copy to the hostile name. The check below then expects that the
            // question never came.
            m_env->prompts.blocked = [this](QList<BlockedMod> mods) {
                for (BlockedMod& m : mods) {
                    m.matched = true;
                    m.localPath = m_env->path("downloads/evil");
                }
                return std::optional(mods);
            };
        }
        serve({ mod });
        const QJsonValue overrides = kind == "overrides" ? QJsonValue(value) : QJsonValue("overrides");
        // Taken after the files of the test are in place and before pack() writes the archive, so
        // the only names expected to be new are those taken out below.
        const QStringList before = tree(m_env->dir.path());
        const auto run = m_env->import(QUrl::fromLocalFile(pack("Pack", "1.0", { mod }, { Fixture::file("overrides/o.txt", "o") },
                                                                overrides)),
                                       "Pack");
        QVERIFY(!run.succeeded);
        if (kind == "name" || kind == "blocked") {
            // Refused before any question about the files and before any download.
            QVERIFY(m_env->prompts.blockedAsked.isEmpty());
            QCOMPARE(m_env->cdn.requests().size(), 0);
            if (kind == "blocked")
                QCOMPARE(TestFiles::read(m_env->path("downloads/evil")), QByteArray("evil"));
        }
        if (!expected.isEmpty())
            QCOMPARE(run.reason, expected);
        else
            QVERIFY2(run.reason.startsWith("The download of a.jar failed its check: Checksum mismatch"), qPrintable(run.reason));
        QVERIFY(m_env->instanceFolders().isEmpty());
        QCOMPARE(TestFiles::read(m_env->path("canary")), QByteArray("canary"));
        QStringList after = tree(m_env->dir.path());
        // The empty staging parent may stay behind after a failed import; anything inside it would
        // still be listed as an entry of its own and fail the test.
        after.removeAll("instances/.tmp/");
        // The pack archive itself is new.
        after.removeAll("Pack-1.0.zip");
        // Both directions are needed: this loop finds files that vanished, the next one files that
        // were added.
        for (const QString& entry : before)
            QVERIFY2(after.contains(entry) || entry.startsWith("scratch"), qPrintable(entry));
        for (const QString& entry : after)
            QVERIFY2(before.contains(entry) || entry.startsWith("scratch"), qPrintable(entry));
    }

    void loaderAndMemory_data()
    {
        QTest::addColumn<int>("recommended");
        QTest::addColumn<QString>("maxMem");
        QTest::addColumn<bool>("warned");
        // The limit is 0.9 * 16384 = 14745.6. The recommended 16384 is above it, so the setting
        // gets 14745, with the fraction cut off, and a warning is given. 8192 is below and is kept
        // as it is.
        QTest::newRow("16384 of 16384") << 16384 << "14745" << true;
        QTest::newRow("8192") << 8192 << "8192" << false;
        QTest::newRow("none") << 0 << "" << false;
    }

    void loaderAndMemory()
    {
        QFETCH(int, recommended);
        QFETCH(QString, maxMem);
        QFETCH(bool, warned);
        serve({});
        // Built by hand and not through import(), because the warnings are read from the inner
        // task. The wrapper from wrapInstanceTask() is what gets started and what reports success.
        auto* task = new InstanceImportTask(QUrl::fromLocalFile(pack("Pack", "1.0", {}, {}, "overrides", recommended)), false);
        task->setPackName("Pack", QString());
        task->setIcon("default");
        std::unique_ptr<Task> staging(m_env->list->wrapInstanceTask(task));
        QSignalSpy finished(staging.get(), &Task::finished);
        staging->start();
        QVERIFY(finished.wait(20000));
        // Read while the wrapper still exists, as the inner task is reached only through a plain
        // pointer.
        const QStringList warnings = task->warnings();
        QVERIFY2(staging->wasSuccessful(), qPrintable(staging->failReason()));
        const QString instance = onlyInstance();
        QCOMPARE(setting(instance, "MaxMemAlloc"), maxMem);
        const QString warning = "The recommended memory of the modpack exceeds 90% of your system RAM—reducing it from "
                                "16384 MiB to 14745.6 MiB!";
        QCOMPARE(warnings.contains(warning), warned);
    }

    // The update drops b, adds c and keeps a. Around that stand files and a setting of the user,
    // which show how the task tells what came with the old pack from what did not.
    void updateKeepsSharedFilesAndUserSettings()
    {
        const CfFile a{ 1, 11, jar(scratch(), "a"), "a.jar" };
        const CfFile b{ 2, 22, jar(scratch(), "b"), "b.jar" };
        const CfFile c{ 3, 33, jar(scratch(), "c"), "c.jar" };
        serve({ a, b, c });
        QVERIFY(m_env->import(QUrl::fromLocalFile(pack("Pack", "1.0", { a, b }, { Fixture::file("overrides/config/old.txt", "o") })),
                              "Pack")
                    .succeeded);
        const QString instance = onlyInstance();
        const QString game = instance + "/minecraft";
        // The inode number tells the same file from an equal new one: comparing the bytes would
        // pass even if the update had fetched or copied a.jar again.
        const quint64 shared = inode(game + "/mods/a.jar");
        // The user's switched-off form of a mod that version 2.0 no longer lists. It has to go
        // with b.jar, or the old mod would stay behind under its disabled name.
        TestFiles::write(game + "/mods/b.jar.disabled", "twin");
        // Named by neither version of the pack, so the update has to leave it alone.
        TestFiles::write(game + "/mods/user.jar", "mine");
        {
            // In a block of its own, so this settings object is gone before the list is reloaded
            // and the update reads the file.
            INISettingsObject settings(instance + "/instance.cfg");
            settings.registerSetting("MaxMemAlloc", 0);
            settings.set("MaxMemAlloc", 1234);
        }
        m_env->list->loadList();
        // Forgets the downloads of the first install; the list compared at the end then holds
        // those of the update alone.
        m_env->cdn.clearRequests();
        const auto run = m_env->import(QUrl::fromLocalFile(pack("Pack", "2.0", { a, c }, { Fixture::file("overrides/config/new.txt", "n") })),
                                       "Pack");
        QVERIFY2(run.succeeded, qPrintable(run.reason));
        QCOMPARE(m_env->instanceFolders().size(), 1);
        QCOMPARE(inode(game + "/mods/a.jar"), shared);
        QVERIFY(!QFileInfo::exists(game + "/mods/b.jar"));
        QVERIFY(!QFileInfo::exists(game + "/mods/b.jar.disabled"));
        QCOMPARE(TestFiles::read(game + "/mods/c.jar"), c.bytes);
        QVERIFY(!QFileInfo::exists(game + "/config/old.txt"));
        QCOMPARE(TestFiles::read(game + "/config/new.txt"), QByteArray("n"));
        QCOMPARE(TestFiles::read(game + "/mods/user.jar"), QByteArray("mine"));
        QCOMPARE(setting(instance, "MaxMemAlloc"), QStringLiteral("1234"));
        QCOMPARE(setting(instance, "ExportVersion"), QStringLiteral("2.0"));
        QStringList fetched;
        for (const auto& request : m_env->cdn.requests())
            fetched << QString::fromUtf8(request.path);
        // Only c, with file id 33, is fetched. Mod a is in both versions under the same file id,
        // so it is not downloaded again.
        QCOMPARE(fetched, QStringList{ "/cf/33" });
    }

    // The install and the update save the instance's settings, its component
    // list and the group file on workers, never on the thread that runs the
    // task; the files are there when the task ends.
    void savesLeaveTheTaskThread()
    {
        const CfFile a{ 1, 11, jar(scratch(), "a"), "a.jar" };
        serve({ a });
        // Has to be created before the first import, so that it sees the saves of both the install
        // and the update.
        LaterSaveHook savers;
        const auto install = m_env->import(QUrl::fromLocalFile(pack("Pack", "1.0", { a })), "Pack");
        QVERIFY2(install.succeeded, qPrintable(install.reason));
        m_env->list->loadList();
        const QString instance = onlyInstance();
        const auto update = m_env->import(QUrl::fromLocalFile(pack("Pack", "2.0", { a })), "Pack");
        QVERIFY2(update.succeeded, qPrintable(update.reason));
        QSet<QString> saved;
        for (const QString& path : savers.paths()) {
            const QString name = QFileInfo(path).fileName();
            // The same file name is saved in the staging folder and in the finished instance. The
            // prefix keeps the two apart in the set, where they would otherwise merge into one
            // entry.
            saved << (name == "instance.cfg" && path.contains("/.tmp/") ? "staged " + name : name);
        }
        // The installed instance's own file is saved during the update.
        QCOMPARE(saved, (QSet<QString>{ "staged instance.cfg", "instance.cfg", "vrk-pack.json", "instgroups.json" }));
        // False means that none of the recorded saves ran on this thread, the one that runs the
        // task.
        QVERIFY(!savers.ranHere());
        QCOMPARE(setting(instance, "ExportVersion"), QStringLiteral("2.0"));
        QVERIFY(TestFiles::read(instance + "/vrk-pack.json").contains("1.21.11"));
    }

    // The suggested name is the pack's own name with its new version, not the
    // name the archive's file happened to have.
    void updateSuggestsThePackNameWithTheNewVersion()
    {
        const CfFile a{ 1, 11, jar(scratch(), "a"), "a.jar" };
        serve({ a });
        QVERIFY(m_env->import(QUrl::fromLocalFile(pack("QVL CF Pack", "1.0.0", { a })), "QVL CF Pack 1.0.0").succeeded);
        m_env->list->loadList();
        // The prompt answers that the instance shall take the new name, so the last check can find
        // it in the list.
        m_env->instancePrompts.rename = RenameChoice::Change;
        // The import runs under the name "qvl-cf-pack", which matches no instance, so the id given
        // here is what ties the pack to the installed one and makes it an update.
        const QMap<QString, QString> info{ { "pack_id", "77" }, { "pack_version_id", "2" },
                                           { "original_instance_id", m_env->list->at(0)->id() } };
        const auto run = m_env->import(QUrl::fromLocalFile(pack("QVL CF Pack", "1.1.0", { a })), "qvl-cf-pack", false, info);
        QVERIFY2(run.succeeded, qPrintable(run.reason));
        QCOMPARE(m_env->instancePrompts.renameAsked, 1);
        QCOMPARE(m_env->instancePrompts.renameSuggested, QStringLiteral("QVL CF Pack 1.1.0"));
        QCOMPARE(m_env->list->at(0)->name(), QStringLiteral("QVL CF Pack 1.1.0"));
    }

    void updateWithFailedFetch_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }

    void updateWithFailedFetch()
    {
        QFETCH(bool, ok);
        const CfFile a{ 1, 11, jar(scratch(), "a"), "a.jar" };
        const CfFile b{ 2, 22, jar(scratch(), "b"), "b.jar" };
        serve({ a, b });
        QVERIFY(m_env->import(QUrl::fromLocalFile(pack("Pack", "1.0", { a })), "Pack").succeeded);
        m_env->list->loadList();
        // Tells the two file lookups apart by the ids in the request: 11 is listed only by version
        // 1.0, so a request with it asks for the old files and fails, while the one for version
        // 2.0 gets b.
        auto handler = [this, b](const TestHttpServer::Request& request) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            if (request.path == "/v1/mods/files" && body["fileIds"].toArray().contains(QJsonValue(11)))
                return Response::withStatus(500);
            if (request.path == "/v1/mods/files")
                return Response::ok(QJsonDocument(QJsonObject{ { "data", QJsonArray{ fileJson(b) } } }).toJson());
            // The project lookup gets an empty list, and the update is still expected to succeed
            // without the projects' names.
            return Response::ok(R"({"data": []})");
        };
        m_env->api.setHandler(handler);
        // The user's answer to the question whether to go on without the old files. A refusal must
        // end as an abort and not as an ordinary failure, which the last comparison tells apart.
        m_env->prompts.continueAnswer = ok;
        const auto run = m_env->import(QUrl::fromLocalFile(pack("Pack", "2.0", { b })), "Pack");
        QCOMPARE(m_env->prompts.continueAsked, QStringList{ "Failed to fetch the old files." });
        QCOMPARE(run.succeeded, ok);
        QCOMPARE(run.aborted, !ok);
    }

    // The instance being updated deleted while its old files are looked up:
    // the update fails in words and touches nothing of it (no freed memory).
    void instanceDeletedDuringTheOldFileLookup()
    {
        const CfFile a{ 1, 11, jar(scratch(), "a"), "a.jar" };
        const CfFile b{ 2, 22, jar(scratch(), "b"), "b.jar" };
        const QString folder = installToUpdate(a, b);
        QVERIFY(!folder.isEmpty());
        // A QPointer turns null when its object is destroyed, so the check at the end can tell
        // whether the instance object really went away without touching freed memory.
        QPointer<BaseInstance> installed = m_env->list->at(0);
        bool deleted = false;
        // Captures the local variables by reference, which works because import() returns only
        // after the task has ended, while they are still in scope.
        m_env->api.setHandler([&](const TestHttpServer::Request& request) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            // Only the request with the old file id 11 triggers the deletion, so it falls between
            // the choice of the instance to update and the use of its files.
            if (request.path == "/v1/mods/files" && body["fileIds"].toArray().contains(QJsonValue(11))) {
                // Gone from disk and from the list before the answer arrives.
                deleted = FS::deletePath(folder);
                m_env->list->loadList();
                return Response::ok(QJsonDocument(QJsonObject{ { "data", QJsonArray{ fileJson(a) } } }).toJson());
            }
            if (request.path == "/v1/mods/files")
                return Response::ok(QJsonDocument(QJsonObject{ { "data", QJsonArray{ fileJson(b) } } }).toJson());
            return Response::ok(R"({"data": []})");
        });
        const auto run = m_env->import(QUrl::fromLocalFile(pack("Pack", "2.0", { b })), "Pack");
        // Gives an empty text when the outcome is as it should be, and otherwise a description
        // that becomes the message of the failed check.
        const QString problem = PackEnvironment::deletedInstanceProblem(run, deleted, installed, folder);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The instance being updated deleted while the new files download: the
    // update fails in words and touches nothing of it (no freed memory).
    void instanceDeletedDuringTheDownloads()
    {
        const CfFile a{ 1, 11, jar(scratch(), "a"), "a.jar" };
        const CfFile b{ 2, 22, jar(scratch(), "b"), "b.jar" };
        const QString folder = installToUpdate(a, b);
        QVERIFY(!folder.isEmpty());
        QPointer<BaseInstance> installed = m_env->list->at(0);
        bool deleted = false;
        connect(&m_env->cdn, &TestHttpServer::requestReceived, this, [&] {
            // The signal comes with every download request; the folder is deleted at the first one
            // only, and a later request must not repeat it.
            if (deleted)
                return;
            // Gone from disk and from the list before the download ends.
            deleted = FS::deletePath(folder);
            // Drops the instance from the list after its folder is gone. In the other order the
            // reload would find the folder again and keep the instance.
            m_env->list->loadList();
        }, Qt::DirectConnection);
        // The direct connection makes the deletion run inside the signal, thus while the request
        // for b is still being handled and not at some later turn of the event loop.
        const auto run = m_env->import(QUrl::fromLocalFile(pack("Pack", "2.0", { b })), "Pack");
        const QString problem = PackEnvironment::deletedInstanceProblem(run, deleted, installed, folder);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // A long files' answer is read in slices: what a late entry says still
    // counts, a project answered twice takes the second answer, and a broken
    // entry past the first slices fails the import.
    void longAnswersAreReadInOrder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("late world") << "world";
        QTest::newRow("project answered twice") << "twice";
        QTest::newRow("broken late file entry") << "broken";
    }
    void longAnswersAreReadInOrder()
    {
        QFETCH(QString, kind);
        QList<CfFile> files;
        // All 700 files share these bytes, so a single jar is built; they differ in id and name,
        // which is what the lookups go by.
        const QByteArray bytes = jar(scratch(), "m");
        for (int i = 0; i < 700; ++i)
            files.append({ 1000 + i, 5000 + i, bytes, QStringLiteral("m%1.jar").arg(i) });
        // Index 650 of 700 lies near the end of the answer but is not its last entry, so reading
        // has to go on correctly after it too.
        const int late = 650;
        if (kind == "world") {
            files[late].bytes = zipBytes(scratch(), { Fixture::file("Late/level.dat", WorldFixtures::levelDat("Late")) });
            files[late].fileName = "late.zip";
            files[late].classId = 17;
        } else if (kind == "twice") {
            // Project 1650 is answered once from the file list and once more from here. The record
            // must then say "Answered Again" and no longer "Project 1650".
            m_projectsAppended.append(QJsonObject{ { "id", 1000 + late }, { "name", "Answered Again" },
                                                   { "slug", "again" }, { "classId", 6 } });
        } else {
            m_brokenFileAt = late;
        }
        // Comes after the changes above, as the handler keeps its own copy of the list.
        serve(files);
        const auto run = m_env->import(QUrl::fromLocalFile(pack("Pack", "1.0", files)), "Pack");
        if (kind == "broken") {
            QVERIFY(!run.succeeded);
            QVERIFY2(run.reason.contains("Invalid data returned from the API."), qPrintable(run.reason));
            QVERIFY(m_env->nothingLeft());
            return;
        }
        QVERIFY2(run.succeeded, qPrintable(run.reason));
        const QString game = onlyInstance() + "/minecraft";
        // In the world row one of the 700 files is unpacked into "saves", which leaves 699 jars.
        QCOMPARE(QDir(game + "/mods").entryList({ "*.jar" }, QDir::Files).size(), kind == "world" ? 699 : 700);
        // Joins all records into one text, so a project's name can be looked for without knowing
        // which file holds it.
        QByteArray records;
        for (const QString& name : QDir(game + "/mods/.index").entryList({ "*.pw.toml" }, QDir::Files))
            records += TestFiles::read(game + "/mods/.index/" + name);
        if (kind == "world") {
            const QStringList worlds = QDir(game + "/saves").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            QCOMPARE(worlds.size(), 1);
            QVERIFY(QFileInfo::exists(game + "/saves/" + worlds.first() + "/level.dat"));
        } else {
            QVERIFY(records.contains("name = 'Answered Again'"));
            QVERIFY(!records.contains(QStringLiteral("name = 'Project %1'").arg(1000 + late).toUtf8()));
        }
        // The first and the last project show that both ends of the long answer were taken in,
        // whichever late entry was changed.
        QVERIFY(records.contains("name = 'Project 1000'") && records.contains("name = 'Project 1699'"));
    }

    // The platform failing to answer a lookup fails the import with the
    // lookup's reason, and leaves nothing behind.
    void failedLookupFailsTheImport_data()
    {
        QTest::addColumn<QByteArray>("failing");
        QTest::newRow("files") << QByteArray("/v1/mods/files");
        QTest::newRow("projects") << QByteArray("/v1/mods");
    }

    void failedLookupFailsTheImport()
    {
        QFETCH(QByteArray, failing);
        const CfFile a{ 1, 11, jar(scratch(), "a"), "a.jar" };
        m_failingPath = failing;
        serve({ a });
        const auto run = m_env->import(QUrl::fromLocalFile(pack("Pack", "1.0", { a })), "Pack");
        QVERIFY(!run.succeeded);
        // Both rows expect the same opening, whether the file or the project lookup fails; what
        // follows the line break is the lookup's own reason.
        QVERIFY2(run.reason.startsWith("Unable to resolve mod IDs:\n"), qPrintable(run.reason));
        QVERIFY(m_env->nothingLeft());
    }

    void loadersAndVersions_data()
    {
        QTest::addColumn<QString>("loader");
        QTest::addColumn<QString>("gameVersion");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QStringList>("components");  // texts the component list holds
        QTest::addColumn<QString>("refusal");  // the staging pin's text, when it refuses
        QTest::newRow("fabric") << "fabric-0.16.10" << "1.21.11" << "" << QStringList{ "1.21.11", "0.16.10" } << "";
        // The quotation marks in the expected text matter: a list that kept "1.21.11.." would
        // contain 1.21.11 but not the quoted form.
        QTest::newRow("trailing dots") << "fabric-0.16.10" << "1.21.11.." << "Mysterious trailing dots removed from Minecraft version while importing pack."
                                       << QStringList{ "\"1.21.11\"", "0.16.10" } << "";
        const QString pin = "Instance requires Minecraft 1.21.11 and Fabric exactly once.";
        // The unknown loader gives only a warning in the creation task. The pack is then refused
        // because it ends up without Fabric, so this row expects a warning and a refusal together.
        QTest::newRow("unknown loader") << "liteloader-1.0" << "1.21.11" << "Unknown mod loader in manifest: liteloader-1.0"
                                        << QStringList{} << pin;
        // Forge is a known loader and gives no warning; the row is refused by the same check,
        // which wants Minecraft 1.21.11 with Fabric.
        QTest::newRow("forge pack") << "forge-47.2.0" << "1.20.1" << "" << QStringList{} << pin;
    }

    void loadersAndVersions()
    {
        QFETCH(QString, loader);
        QFETCH(QString, gameVersion);
        QFETCH(QString, warning);
        QFETCH(QStringList, components);
        QFETCH(QString, refusal);
        serve({});
        auto* task = new InstanceImportTask(QUrl::fromLocalFile(pack("Pack", "1.0", {}, {}, "overrides", 0, loader, gameVersion)), false);
        task->setPackName("Pack", QString());
        task->setIcon("default");
        std::unique_ptr<Task> staging(m_env->list->wrapInstanceTask(task));
        QSignalSpy finished(staging.get(), &Task::finished);
        staging->start();
        QVERIFY(finished.wait(20000));
        // Checked before the refusal, because that branch returns and one row expects both.
        if (!warning.isEmpty())
            QVERIFY2(task->warnings().contains(warning), qPrintable(task->warnings().join('\n')));
        if (!refusal.isEmpty()) {
            QCOMPARE(staging->failReason(), refusal);
            QVERIFY(m_env->instanceFolders().isEmpty());
            return;
        }
        QVERIFY2(staging->wasSuccessful(), qPrintable(staging->failReason()));
        const QByteArray list = TestFiles::read(onlyInstance() + "/vrk-pack.json");
        for (const QString& text : components)
            QVERIFY2(list.contains(text.toUtf8()), list.constData());
        QCOMPARE(list.contains("fabric-loader"), loader.startsWith("fabric-"));
    }

    // The "Will download" lines of a pack of more files than one checked
    // chunk come in the pack's order and before the download job starts.
    void downloadLinesComeInOrderBeforeTheJob()
    {
        QList<CfFile> files;
        // Each file gets bytes of its own, "jar 0" to "jar 519", and so a hash of its own. They
        // are not real archives, and the import still has to succeed.
        for (int i = 0; i < 520; ++i)
            files.append({ 100 + i, 1000 + i, QByteArray("jar ") + QByteArray::number(i), QStringLiteral("m%1.jar").arg(i) });
        serve(files);
        // Static because a message handler is a plain function pointer and its lambda can capture
        // nothing. The lock is needed since Qt calls the handler on whichever thread logs.
        static QMutex lock;
        static QStringList* lines = nullptr;
        QStringList captured;
        {
            const QMutexLocker locked(&lock);
            lines = &captured;
        }
        const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
            const QMutexLocker locked(&lock);
            if (lines && (message.startsWith("Will download") || message.contains("NetJob(Mod Download Flame")))
                lines->append(message);
        });
        const auto run = m_env->import(QUrl::fromLocalFile(pack("Pack", "1.0", files)), "Pack");
        // The former handler is put back first and the pointer cleared under the lock, so no late
        // message can write to the local list while it is read or after it is gone.
        qInstallMessageHandler(previous);
        const QMutexLocker locked(&lock);
        lines = nullptr;
        QVERIFY2(run.succeeded, qPrintable(run.reason));
        // One line per file and two from the download job: 520 + 2 = 522. The job's first line,
        // the one that says "starting", therefore has to stand at index 520.
        QCOMPARE(captured.size(), files.size() + 2);
        for (int i = 0; i < files.size(); ++i) {
            QVERIFY2(captured[i].contains(QStringLiteral("/cf/%1\" to ").arg(1000 + i)), qPrintable(captured[i]));
            QVERIFY2(captured[i].contains(QStringLiteral("/mods/m%1.jar").arg(i)), qPrintable(captured[i]));
        }
        QVERIFY(captured[files.size()].contains("starting"));
    }

    void abortWhileDownloading()
    {
        const CfFile mod{ 1, 11, jar(scratch(), "a"), "a.jar" };
        serve({ mod });
        Response stalled;
        stalled.stall = true;
        // Replaces the normal answer that serve() has just set for the same path, so it has to
        // come after that call. The download then hangs until the abort ends it.
        m_env->cdn.setResponse("/cf/11", stalled);
        auto* task = new InstanceImportTask(QUrl::fromLocalFile(pack("Pack", "1.0", { mod })), false);
        task->setPackName("Pack", QString());
        std::unique_ptr<Task> staging(m_env->list->wrapInstanceTask(task));
        // Queued, so abort() runs from the event loop and not in the middle of the server's own
        // signal. With the wrapper as context, a call still waiting is dropped when the wrapper is
        // destroyed.
        connect(&m_env->cdn, &TestHttpServer::requestReceived, staging.get(), [&] { staging->abort(); }, Qt::QueuedConnection);
        QSignalSpy aborted(staging.get(), &Task::aborted);
        QSignalSpy finished(staging.get(), &Task::finished);
        staging->start();
        QVERIFY(finished.wait(20000));
        // An abort is reported once through its own signal, and finished() follows for it as well,
        // which is what the wait above relies on.
        QCOMPARE(aborted.size(), 1);
        QVERIFY(m_env->instanceFolders().isEmpty());
    }
};

QTEST_MAIN(FlameCreationTaskTest)
#include "FlameCreationTaskTest.moc"
