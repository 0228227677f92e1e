/*
 * These tests run EnsureMetadataTask against two local HTTP fakes, one per mod provider, and check
 * the signals it sends, the requests it makes and the index files it leaves. A test usually puts
 * files into a Fixture, gives a fake a handler built from their hashes, and calls runOver, which
 * finishes the hashing before the task itself starts. A Record notes the signals as ordered
 * strings, so a test can compare order as well as counts. The fakes and the scoped environment
 * live as long as the test class. Requests are cleared before each test, but a handler stays until
 * another replaces it, so a test has to set its own.
 */
#include "buildconfig/BuildConfigOverride.h"
#include "content/EnsureMetadataTask.h"
#include "content/Resource.h"
#include "core/Hashing.h"
#include "net/Environment.h"
#include "platforms/Packwiz.h"
#include "support/TestFiles.h"
#include "support/TestHttpServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using Response = TestHttpServer::Response;
using ModPlatform::ResourceProvider;

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace ensuremetadatatasktest {

// Stands in as the environment for the whole test class once initTestCase has put it in scope.
class QuietEnvironment : public Net::Environment {
public:
    QString flameApiKey() const override { return QStringLiteral("cf-key"); }
    // Zero keeps a failing reply from being asked for again, so a test of failure ends quickly and
    // request counts stay exact.
    int networkRetryLimit() const override { return 0; }
};

// The project a fake assigns to a file: by default one project per file.
using ProjectOf = std::function<QString(int index)>;

// Owns a temporary folder and the resources for the files in it. Index i of items and of hashes
// means the same file as long as entries come from add(). checkPhaseCases appends a folder to
// items alone, leaving two items and one hash, so hashes[1] must not be read there.
struct Fixture {
    QTemporaryDir dir;
    QList<std::shared_ptr<Resource>> items;
    QStringList hashes;  // per item, as the provider's hasher writes them

    // Only builds the path and creates nothing, so the folder may be absent until something is
    // written to it. abortStopsEverything allows for that.
    QDir indexDir() const { return QDir(dir.filePath(QStringLiteral("mods/.index"))); }

    // The provider only picks the hash algorithm, and must be the one the task is later run for,
    // or the fake's keys will not match what the task asks about. The file has to be written
    // before it can be hashed. The returned pointer is owned by items and ends with the fixture.
    Resource* add(const QString& name, const QByteArray& content, ResourceProvider provider)
    {
        const QString path = dir.filePath(QStringLiteral("mods/") + name);
        TestFiles::write(path, content);
        auto item = std::make_shared<Resource>(QFileInfo(path));
        // Starting without metadata is what lets modrinthFillsEveryJar show that the status moves
        // to INSTALLED.
        item->setStatus(ResourceStatus::NO_METADATA);
        items.append(item);
        hashes.append(Hashing::hash(path, provider == ResourceProvider::CurseForge ? Hashing::Algorithm::Murmur2
                                                                                   : Hashing::Algorithm::Sha512));
        return item.get();
    }

    // The pointers do not own anything, so the fixture must outlive a task that was given this
    // list.
    QList<Resource*> pointers() const
    {
        QList<Resource*> list;
        for (const auto& item : items)
            list.append(item.get());
        return list;
    }
};

// Random content gives each file its own hash, which changes with every run. Tests therefore take
// hashes from the fixture instead of writing them out. The buffer starts uninitialized, and the
// loop sets each byte to a value from 0 to 255.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Builds one version entry as the fake returns it. The project id ties it to the later project
// lookup, and the file's sha512 repeats the hash that was asked for.
QJsonObject modrinthVersion(const QString& projectId, const QString& hash)
{
    return QJsonObject{ { "project_id", projectId },
                        { "id", "v-" + hash.left(8) },
                        { "date_published", "2025-01-01T00:00:00Z" },
                        { "game_versions", QJsonArray{ "1.21.11" } },
                        { "loaders", QJsonArray{ "fabric" } },
                        { "name", "Version" },
                        { "version_number", "1.0" },
                        { "version_type", "release" },
                        { "changelog", QJsonValue::Null },
                        { "files", QJsonArray{ QJsonObject{ { "url", "https://cdn.example/x.jar" },
                                                            { "filename", "x.jar" },
                                                            { "primary", true },
                                                            { "hashes", QJsonObject{ { "sha512", hash } } } } } } };
}

// The slug comes from the id, so project BBB gets slug-BBB, the name modrinthFillsEveryJar later
// reads the index by.
QJsonObject modrinthProject(const QString& id)
{
    return QJsonObject{ { "id", id }, { "title", "Project " + id }, { "slug", "slug-" + id }, { "project_type", "mod" } };
}

QJsonObject flameFile(int projectId, const QString& fingerprint, int fileId)
{
    return QJsonObject{ { "id", fileId },
                        { "modId", projectId },
                        { "fileDate", "2025-01-01T00:00:00Z" },
                        { "displayName", "File" },
                        { "downloadUrl", "https://edge.example/f.jar" },
                        { "fileName", "f.jar" },
                        { "releaseType", 1 },
                        { "gameVersions", QJsonArray{ "1.21.11", "Fabric" } },
                        { "fileFingerprint", fingerprint.toLongLong() } };
}

QJsonObject flameProject(int id)
{
    return QJsonObject{ { "id", id }, { "name", QStringLiteral("Mod %1").arg(id) }, { "slug", QStringLiteral("mod-%1").arg(id) } };
}

// What the task reported, in order.
struct Record {
    QStringList events;  // "ready:<name>", "failed:<name>", "succeeded", "failed", "aborted", "finished"
    QString reason;

    // The lambdas keep a pointer to this record and stay connected as long as the task exists, so
    // the record must not be moved or destroyed while the task can still signal.
    void watch(EnsureMetadataTask* task)
    {
        QObject::connect(task, &EnsureMetadataTask::metadataReady, [this](Resource* r) { events << "ready:" + r->fileinfo().fileName(); });
        QObject::connect(task, &EnsureMetadataTask::metadataFailed, [this](Resource* r) { events << "failed:" + r->fileinfo().fileName(); });
        QObject::connect(task, &Task::succeeded, [this] { events << "succeeded"; });
        QObject::connect(task, &Task::failed, [this](const QString& why) {
            events << "failed";
            reason = why;
        });
        QObject::connect(task, &Task::aborted, [this] { events << "aborted"; });
        QObject::connect(task, &Task::finished, [this] { events << "finished"; });
    }
    // Matches by prefix, so the colon matters. "failed:" counts files only, while "failed" counts
    // the files and the task's own failure.
    int count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& event : events)
            n += event.startsWith(prefix);
        return n;
    }
};

// Does nothing for a null task. A QVERIFY that fails in here marks the test as failed but returns
// only from this helper, so the caller carries on.
void runToEnd(const Task::Ptr& task)
{
    if (!task)
        return;
    QSignalSpy finished(task.get(), &Task::finished);
    task->start();
    // A task may finish inside start(). The spy has the signal by then, and wait() would sit out
    // its ten seconds for a second one.
    if (finished.isEmpty())
        QVERIFY(finished.wait(10000));
}

// Hashes the fixture's files, then runs a back-fill of them to its end.
Record runOver(Fixture& f, ResourceProvider provider, const std::function<void(EnsureMetadataTask&)>& prepare = {})
{
    // Declared before the task so that it is destroyed after it, since the connections point into
    // it.
    Record record;
    QList<Resource*> list = f.pointers();
    EnsureMetadataTask task(list, f.indexDir(), provider);
    if (prepare)
        prepare(task);
    record.watch(&task);
    // The hashes must be there before the task starts, as they are what it looks files up by.
    // checkPhaseCases skips this step because it hands over a finished map.
    runToEnd(task.getHashingTask());
    // There is no QVERIFY on this wait because the function returns a value, and the macro's bare
    // return would not compile. A timeout shows up as missing events in the record.
    QSignalSpy finished(&task, &Task::finished);
    task.start();
    if (finished.isEmpty())
        finished.wait(10000);
    return record;
}

}  // namespace ensuremetadatatasktest

using namespace ensuremetadatatasktest;

class EnsureMetadataTaskTest : public QObject {
    Q_OBJECT

private:
    // Must stay above m_scope. Members are destroyed in reverse order, so the scope, which was
    // given this object's address, goes first.
    QuietEnvironment m_env;
    std::unique_ptr<Net::Environment::Scoped> m_scope;
    BuildConfigOverride m_config;
    TestHttpServer m_modrinth;
    TestHttpServer m_flame;

    // A Modrinth fake that knows the given hashes, each of the given project.
    void serveModrinth(const QHash<QString, QString>& projectByHash)
    {
        // The map is captured by value because the handler runs long after the caller's temporary
        // is gone.
        m_modrinth.setHandler([projectByHash](const TestHttpServer::Request& request) {
            // The request path may carry a query. Putting a dummy scheme and host in front lets
            // QUrl split the two.
            const QUrl url(QString::fromUtf8("http://h" + request.path));
            if (url.path() == "/v2/version_files") {
                QJsonObject reply;
                const auto hashes = QJsonDocument::fromJson(request.body).object().value("hashes").toArray();
                // Hashes the map does not know are left out of the reply rather than answered with
                // an error, so an empty request gets an empty object.
                for (const QJsonValue& hash : hashes) {
                    if (projectByHash.contains(hash.toString()))
                        reply.insert(hash.toString(), modrinthVersion(projectByHash.value(hash.toString()), hash.toString()));
                }
                return Response::ok(QJsonDocument(reply).toJson());
            }
            if (url.path() == "/v2/projects") {
                QJsonArray reply;
                // The ids arrive as a JSON array inside one query parameter, so the value is
                // percent-decoded first and then parsed.
                const auto ids = QJsonDocument::fromJson(QUrlQuery(url).queryItemValue("ids", QUrl::FullyDecoded).toUtf8()).array();
                for (const QJsonValue& id : ids)
                    reply.append(modrinthProject(id.toString()));
                return Response::ok(QJsonDocument(reply).toJson());
            }
            // "/v2/project/" is 12 characters long, so mid(12) leaves the id: "/v2/project/SAME"
            // gives "SAME". The plural path does not match, as it has an "s" where the slash is
            // expected.
            if (url.path().startsWith("/v2/project/"))
                return Response::ok(QJsonDocument(modrinthProject(url.path().mid(12))).toJson());
            return Response::withStatus(404);
        });
    }

    // A CurseForge fake: matches for the given fingerprints (in this order), projects by id.
    void serveFlame(const QList<QPair<QString, int>>& matches, bool emptySecond = false)
    {
        // Replies with the matches it was given, whatever fingerprints the request holds. File ids
        // count up from 100 in each reply.
        m_flame.setHandler([matches, emptySecond](const TestHttpServer::Request& request) {
            if (request.path == "/v1/fingerprints") {
                QJsonArray exact;
                int fileId = 100;
                for (const auto& [fingerprint, projectId] : matches) {
                    // True only once the first match is in, so one empty object goes in second
                    // place. Three matches become four entries: first, empty, second, third. With
                    // a single match nothing is inserted.
                    if (emptySecond && exact.size() == 1)
                        exact.append(QJsonObject{});
                    exact.append(QJsonObject{ { "id", projectId }, { "file", flameFile(projectId, fingerprint, fileId++) } });
                }
                return Response::ok(QJsonDocument(QJsonObject{ { "data", QJsonObject{ { "exactMatches", exact } } } }).toJson());
            }
            if (request.path == "/v1/mods" && request.method == "POST") {
                QJsonArray data;
                for (const QJsonValue& id : QJsonDocument::fromJson(request.body).object().value("modIds").toArray())
                    data.append(flameProject(id.toInt()));
                return Response::ok(QJsonDocument(QJsonObject{ { "data", data } }).toJson());
            }
            // "/v1/mods/" is 9 characters long, so mid(9) leaves the numeric id.
            if (request.path.startsWith("/v1/mods/"))
                return Response::ok(QJsonDocument(QJsonObject{ { "data", flameProject(request.path.mid(9).toInt()) } }).toJson());
            return Response::withStatus(404);
        });
    }

private slots:
    void initTestCase()
    {
        // The environment is set before any test can create a task that reads it.
        m_scope = std::make_unique<Net::Environment::Scoped>(&m_env);
        QVERIFY(m_modrinth.listen(QStringLiteral("127.0.0.1")));
        QVERIFY(m_flame.listen(QStringLiteral("127.0.0.2")));
        // The URLs are taken only after both servers listen. The path given here is the prefix the
        // handlers compare against, so the two must change together.
        m_config.setAddress("MODRINTH_API", m_modrinth.url(QStringLiteral("/v2")).toString());
        m_config.setAddress("CURSE_FORGE_API", m_flame.url(QStringLiteral("/v1")).toString());
    }

    void init()
    {
        // Tests compare exact request counts and read the first or last request, so leftovers from
        // an earlier test or data row would break them.
        m_modrinth.clearRequests();
        m_flame.clearRequests();
    }

    void modrinthFillsEveryJar()
    {
        Fixture f;
        f.add("a.jar", randomBytes(5000), ResourceProvider::Modrinth);
        // The extra suffix checks that the index records the plain name: the file on disk is
        // b.jar.disabled, the stored filename b.jar.
        f.add("b.jar.disabled", randomBytes(7000), ResourceProvider::Modrinth);
        f.add("c.jar", randomBytes(9000), ResourceProvider::Modrinth);
        serveModrinth({ { f.hashes[0], "AAA" }, { f.hashes[1], "BBB" }, { f.hashes[2], "CCC" } });
        const Record record = runOver(f, ResourceProvider::Modrinth, [](EnsureMetadataTask& task) { task.setLockUpdates(true); });

        QCOMPARE(record.count("ready:"), 3);
        // With the three ready events in places 0 to 2, what is left must be the end of the task
        // and nothing else.
        QCOMPARE(record.events.mid(3), (QStringList{ "succeeded", "finished" }));
        // Three files with three projects cost one request for versions and one for projects, not
        // one per file.
        QCOMPARE(m_modrinth.requestCount("/v2/version_files"), 1);
        QCOMPARE(m_modrinth.requestCount("/v2/projects"), 1);
        const auto read = Packwiz::V1::readModMetadata(f.indexDir(), "slug-BBB");
        QVERIFY(read.isValid());
        QCOMPARE(read.filename, QStringLiteral("b.jar"));
        // Shows that setLockUpdates(true), called before the start, reached the file on disk.
        QVERIFY(read.lockUpdate);
        // The metadata must also be set on the resource in memory, not only written to the index.
        QVERIFY(f.items[1]->metadata());
        QCOMPARE(f.items[1]->metadata()->projectId, QVariant("BBB"));
        QCOMPARE(f.items[1]->status(), ResourceStatus::INSTALLED);
        checkWithPython(f.indexDir(), 3, "modrinth");
    }

    void flameFillsEveryJar()
    {
        Fixture f;
        for (int i = 0; i < 3; ++i)
            f.add(QStringLiteral("m%1.jar").arg(i), randomBytes(4000 + i), ResourceProvider::CurseForge);
        serveFlame({ { f.hashes[0], 10 }, { f.hashes[1], 11 }, { f.hashes[2], 12 } });
        const Record record = runOver(f, ResourceProvider::CurseForge);
        QCOMPARE(record.count("ready:"), 3);
        QCOMPARE(record.count("succeeded"), 1);
        // The fingerprint lookup is the first request since init() cleared the list.
        const QJsonArray prints = QJsonDocument::fromJson(m_flame.requests().first().body).object().value("fingerprints").toArray();
        QCOMPARE(prints.size(), 3);
        // Fingerprints have to be sent as JSON numbers, although the fixture holds them as
        // strings.
        QVERIFY(prints[0].isDouble());
        const auto read = Packwiz::V1::readModMetadata(f.indexDir(), "mod-11");
        QCOMPARE(read.projectId, QVariant(11));
        QCOMPARE(read.filename, QStringLiteral("m1.jar"));
        checkWithPython(f.indexDir(), 3, "curseforge");
    }

    // Reads the index with a second TOML parser, so an error shared by the project's own writer
    // and reader would still show. It takes arguments, so Qt Test does not run it as a test
    // although it is a private slot. Without python3 it returns and checks nothing.
    void checkWithPython(const QDir& indexDir, int files, const QString& provider)
    {
        const QString python = QStandardPaths::findExecutable("python3");
        if (python.isEmpty())
            return;
        QProcess process;
        // With -c, argv[0] is "-c" itself, so the folder, the file count and the provider are
        // argv[1] to argv[3]. A failed assert gives a nonzero exit code, and its text becomes the
        // test's message.
        process.start(python, { "-c",
                                "import sys, tomllib, pathlib\n"
                                "fs = sorted(pathlib.Path(sys.argv[1]).glob('*.pw.toml'))\n"
                                "assert len(fs) == int(sys.argv[2]), fs\n"
                                "for f in fs:\n"
                                "    d = tomllib.load(open(f, 'rb'))\n"
                                "    assert list(d['update']) == [sys.argv[3]], d\n"
                                "    assert d['filename'] and d['name'] and 'hash' in d['download'], d\n",
                                indexDir.absolutePath(), QString::number(files), provider });
        QVERIFY(process.waitForFinished(30000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    }

    void checkPhaseCases_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::newRow("nothing pending") << "nothing";
        QTest::newRow("other provider's metadata") << "other";
        QTest::newRow("folder in a prepared map") << "folder";
    }
    // Covers resources the task settles or passes on before any lookup. It uses the constructor
    // that takes a map from hash to resource, so no hashing runs.
    void checkPhaseCases()
    {
        QFETCH(QString, shape);
        Fixture f;
        Resource* item = f.add("a.jar", randomBytes(3000), ResourceProvider::Modrinth);
        QHash<QString, Resource*> map{ { f.hashes[0], item } };
        serveModrinth({ { f.hashes[0], "AAA" } });
        // Metadata of the task's own provider ("nothing") leaves nothing to look up. Metadata of
        // the other provider ("other") is looked up again and replaced, which the provider check
        // at the end shows.
        if (shape != "folder") {
            auto metadata = std::make_shared<Packwiz::V1::Mod>();
            metadata->slug = "old";
            metadata->projectId = 5;
            metadata->provider = shape == "nothing" ? ResourceProvider::Modrinth : ResourceProvider::CurseForge;
            item->setMetadata(std::move(metadata));
        } else {
            QDir().mkpath(f.dir.filePath("mods/folder-pack"));
            auto folder = std::make_shared<Resource>(QFileInfo(f.dir.filePath("mods/folder-pack")));
            folder->setStatus(ResourceStatus::NO_METADATA);
            f.items.append(folder);
            // Replaces the whole map, so the task sees only the folder and a.jar plays no part in
            // this row.
            map = { { "folderkey", folder.get() } };
        }
        EnsureMetadataTask task(map, f.indexDir(), ResourceProvider::Modrinth);
        Record record;
        record.watch(&task);
        // In the two rows with nothing to look up the warning is expected. Qt Test fails a test
        // whose ignored message never comes, so "other" must not ask for it.
        if (shape != "other")
            QTest::ignoreMessage(QtWarningMsg, "No addonId found!");
        QSignalSpy finished(&task, &Task::finished);
        task.start();
        QVERIFY(finished.wait(10000));
        // One versions request goes out in every row, even when it has no hashes to ask about.
        QCOMPARE(m_modrinth.requestCount("/v2/version_files"), 1);
        if (shape == "other") {
            QCOMPARE(record.events, (QStringList{ "ready:a.jar", "succeeded", "finished" }));
            QCOMPARE(item->metadata()->provider, ResourceProvider::Modrinth);
        } else {
            QCOMPARE(record.events.size(), 3);
            QVERIFY(record.events[0].startsWith("ready:"));
            QCOMPARE(QJsonDocument::fromJson(m_modrinth.lastRequest().body).object().value("hashes").toArray().size(), 0);
            // The status text still being that of the first phase shows that no later phase
            // replaced it.
            QCOMPARE(task.getStatus(), QStringLiteral("Checking if resources have metadata..."));
        }
    }

    // Two files with the same bytes: the later one is looked up, the earlier one is told it will not be.
    void identicalFiles()
    {
        Fixture f;
        const QByteArray bytes = randomBytes(3000);
        f.add("first.jar", bytes, ResourceProvider::Modrinth);
        f.add("second.jar", bytes, ResourceProvider::Modrinth);
        serveModrinth({ { f.hashes[0], "AAA" } });
        // Whichever file the hashing finishes last is looked up; the other one fails.
        const Record record = runOver(f, ResourceProvider::Modrinth);
        QCOMPARE(record.count("failed:"), 1);
        QCOMPARE(record.count("ready:"), 1);
        QCOMPARE(record.count("succeeded"), 1);
    }

    void oneProjectTwiceAndSingleLookup()
    {
        Fixture f;
        f.add("a.jar", randomBytes(3000), ResourceProvider::Modrinth);
        f.add("b.jar", randomBytes(3001), ResourceProvider::Modrinth);
        serveModrinth({ { f.hashes[0], "SAME" }, { f.hashes[1], "SAME" } });
        const Record record = runOver(f, ResourceProvider::Modrinth);
        // Both versions name the same project, and only one of the two files ends up ready. The
        // other is reported as failed.
        QCOMPARE(record.count("ready:"), 1);
        QCOMPARE(record.count("failed:"), 1);
        // Two files but one distinct project id, so the task uses the single-project address and
        // not the batch one.
        QCOMPARE(m_modrinth.requestCount("/v2/project/SAME"), 1);
        QCOMPARE(m_modrinth.requestCount("/v2/projects"), 0);
    }

    void emptySecondMatch()
    {
        Fixture f;
        for (int i = 0; i < 3; ++i)
            f.add(QStringLiteral("m%1.jar").arg(i), randomBytes(2000 + i), ResourceProvider::CurseForge);
        serveFlame({ { f.hashes[0], 10 }, { f.hashes[1], 11 }, { f.hashes[2], 12 } }, true);
        const Record record = runOver(f, ResourceProvider::CurseForge);
        // The entries are m0, empty, m1, m2. The first file is done before the empty entry is met.
        // The two after it are reported as failed although their matches are in the reply, and the
        // task as a whole still succeeds.
        QCOMPARE(record.events.first(), QStringLiteral("ready:m0.jar"));
        QCOMPARE(record.count("ready:"), 1);
        QCOMPARE(record.count("failed:"), 2);
        QCOMPARE(record.count("succeeded"), 1);
    }

    void failedProjectsRequest()
    {
        Fixture f;
        f.add("a.jar", randomBytes(3000), ResourceProvider::Modrinth);
        f.add("b.jar", randomBytes(3001), ResourceProvider::Modrinth);
        const QHash<QString, QString> projectByHash{ { f.hashes[0], "AAA" }, { f.hashes[1], "BBB" } };
        // Versions are found; the projects request then fails.
        m_modrinth.setHandler([projectByHash](const TestHttpServer::Request& request) {
            if (request.path != "/v2/version_files")
                return Response::withStatus(500, "down");
            QJsonObject reply;
            for (auto it = projectByHash.cbegin(); it != projectByHash.cend(); ++it)
                reply.insert(it.key(), modrinthVersion(it.value(), it.key()));
            return Response::ok(QJsonDocument(reply).toJson());
        });
        const Record record = runOver(f, ResourceProvider::Modrinth);
        QCOMPARE(record.count("failed:"), 2);
        // "failed" counts three events here, two for files and one for the task. Taking away the
        // two with a colon leaves the task's own failure.
        QCOMPARE(record.count("failed") - record.count("failed:"), 1);
        QCOMPARE(record.count("succeeded"), 0);
        QCOMPARE(record.count("finished"), 1);
        QVERIFY(!record.reason.isEmpty());
    }

    void unreadableVersionsReply()
    {
        Fixture f;
        f.add("a.jar", randomBytes(3000), ResourceProvider::Modrinth);
        m_modrinth.setHandler([](const TestHttpServer::Request&) { return Response::ok("<html>"); });
        const Record record = runOver(f, ResourceProvider::Modrinth);
        // A reply that arrives but is not JSON fails the file, not the task. An error status on
        // the projects request, as in failedProjectsRequest, fails both.
        QCOMPARE(record.events, (QStringList{ "failed:a.jar", "succeeded", "finished" }));
    }

    void abortStopsEverything()
    {
        Fixture f;
        f.add("a.jar", randomBytes(3000), ResourceProvider::Modrinth);
        m_modrinth.setHandler([](const TestHttpServer::Request&) {
            Response stall;
            stall.stall = true;
            return stall;
        });
        QList<Resource*> list = f.pointers();
        EnsureMetadataTask task(list, f.indexDir(), ResourceProvider::Modrinth);
        Record record;
        record.watch(&task);
        runToEnd(task.getHashingTask());
        // Created before start() so that the request cannot slip by unseen. The abort then comes
        // while the request is open, as the fake never answers it.
        QSignalSpy received(&m_modrinth, &TestHttpServer::requestReceived);
        task.start();
        QVERIFY(received.wait(10000));
        QVERIFY(task.abort());
        QCOMPARE(record.events, (QStringList{ "aborted", "finished" }));
        // Gives queued events a chance to run. The second comparison then proves that nothing was
        // reported after the abort.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QCOMPARE(record.events, (QStringList{ "aborted", "finished" }));
        QVERIFY(!QFileInfo::exists(f.indexDir().path()) || f.indexDir().isEmpty());
        // Only the stalled request was made, so no later phase began.
        QCOMPARE(m_modrinth.requests().size(), 1);
    }
};

// Runs the tests under QCoreApplication, so no display is needed. The .moc file is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(EnsureMetadataTaskTest)
#include "EnsureMetadataTaskTest.moc"
