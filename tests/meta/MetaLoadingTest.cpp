/*
 * Runs the loading of package index, version lists and version files end to end against a local
 * HTTP server: local copy, digest check, download, cache and parse. For each slot init() builds a
 * new folder, cache, server and index and points the process-wide current folder and meta
 * environment at them; cleanup() takes them down in a fixed order. A typical slot writes local
 * files or sets responses, obtains a task, runs it to its end, and checks the status, the file on
 * disk and the number of requests. Net mode, expected digest and the refresh flag influence
 * whether the server is asked.
 */
#include "MetaFixture.h"
#include "TestEnv.h"
#include "TestHttpServer.h"

#include "buildconfig/BuildConfig.h"
#include "core/Hashing.h"
#include "meta/BaseEntityLoadTask.h"
#include "meta/MetaEnvironment.h"
#include "meta/MetaIndex.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Response = TestHttpServer::Response;

namespace {

// The digests are taken over these exact bytes, so the same output has to be served, stored and
// hashed.
QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString sha256(const QByteArray& data)
{
    return Hashing::hash(data, Hashing::Algorithm::Sha256);
}

// The paths in serve() and in several slots spell these two values out, so a change here has to be
// made there as well.
const QString uid = QStringLiteral("net.minecraft");
const QString versionText = QStringLiteral("1.21.11");

// The three files of the service in the v1 format, each listing the digest of
// the next one.
struct Fixture {
    QByteArray version;
    QByteArray list;
    QByteArray index;

    // The package name goes into the index, so a fixture with another name stands for an older
    // copy that a test can tell from the one on the server.
    explicit Fixture(const QString& packageName = QStringLiteral("Minecraft"))
    {
        const MetaTree tree = MetaTree::minecraftOnly(packageName);
        version = tree.versionFile(uid, versionText);
        list = tree.list(uid);
        index = tree.index();
    }
};

// Another valid version list, different from the fixture's.
QByteArray otherList()
{
    // Its single version is 1.0, so the first entry of a loaded list tells whether this list or
    // the fixture's was used.
    return json({ { "formatVersion", 1 },
                  { "uid", uid },
                  { "versions",
                    QJsonArray{ QJsonObject{ { "version", "1.0" }, { "releaseTime", "2011-11-18T00:00:00Z" } } } } });
}

}  // namespace

class MetaLoadingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Owns the server and the network environment. The environment holds a plain pointer to the
    // cache, so this has to be destroyed before the cache.
    std::unique_ptr<NetFixture> net;
    // Borrowed from net and set again by each init(); it dangles once cleanup() has reset net.
    TestHttpServer* server = nullptr;
    std::unique_ptr<HttpMetaCache> cache;
    std::unique_ptr<Meta::Index> index;
    // Lives as long as the test object while slots change its fields, so init() has to assign
    // base, refresh and index each time.
    TestMetaEnvironment metaEnv;
    QString previousDir;

    // Resolved against the current folder at the time of the call, so it is meaningful between
    // init() and cleanup(). It must name the same folder as the "meta" base given to the cache.
    QString metaPath(const QString& relative) const { return QDir::current().absoluteFilePath("meta/" + relative); }

    // Places a file where a download would have stored it but bypasses the cache, so no cache
    // record is made for it here. A failed QVERIFY leaves just this helper, not the slot that
    // called it.
    void writeLocal(const QString& relative, const QByteArray& data)
    {
        QDir().mkpath(QFileInfo(metaPath(relative)).path());
        QFile file(metaPath(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    // A missing file reads as empty, so comparing with non-empty bytes also checks that the file
    // exists.
    QByteArray readLocal(const QString& relative) const
    {
        QFile file(metaPath(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void serve(const Fixture& fixture)
    {
        server->setResponse("/v1/index.json", Response::ok(fixture.index, "application/json"));
        server->setResponse("/v1/net.minecraft/index.json", Response::ok(fixture.list, "application/json"));
        server->setResponse("/v1/net.minecraft/1.21.11.json", Response::ok(fixture.version, "application/json"));
    }

    // Runs the task to its end; tells whether it ended inside its start.
    static bool run(const Task::Ptr& task, bool* finishedInStart = nullptr)
    {
        // The spy has to exist before start(), because a task may finish inside it. For the same
        // reason isFinished() is asked before waiting: wait() needs a new signal and would sit out
        // its 20 seconds after one that has already come.
        QSignalSpy finished(task.get(), &Task::finished);
        // A slot may start a task itself to look at it midway; such a task is waited for, not
        // started twice.
        if (!task->isRunning())
            task->start();
        if (finishedInStart)
            *finishedInStart = task->isFinished();
        if (!task->isFinished() && !finished.wait(20000))
            qWarning("task did not finish");
        return task->wasSuccessful();
    }

    // A fresh index over the same data folder, as after a restart.
    void restart()
    {
        // The assignment destroys the old index, so the pointer in the environment is stale until
        // the next line replaces it. The cache and the files stay, which is what makes this look
        // like a restart.
        index = std::make_unique<Meta::Index>();
        metaEnv.index = index.get();
        // Carries out pending deleteLater() calls now, as no event loop is running here to do it.
        // Objects left over from the old index would otherwise live on into the next load.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    // The order matters. The current folder comes first because the cache paths resolve against
    // it, then the cache, then the network that borrows it. The meta environment is installed
    // last, once its base address and index are set.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        previousDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir->path()));
        cache = std::make_unique<HttpMetaCache>(QDir::current().absoluteFilePath("metacache"));
        cache->addBase("meta", QDir::current().absoluteFilePath("meta"));
        net = std::make_unique<NetFixture>();
        QVERIFY(net->listening());
        server = &net->server;
        net->env.cache = cache.get();
        // Without retries a failing request is sent once, so the request counts in the slots are
        // exact and failures end quickly.
        net->env.retryLimit = 0;
        metaEnv.base = server->url("/v1/").toString();
        metaEnv.refresh = true;
        index = std::make_unique<Meta::Index>();
        metaEnv.index = index.get();
        Meta::MetaEnvironment::install(&metaEnv);
    }

    // Goes from borrowers to owners: the index and its deferred deletions go while the environment
    // is still installed, then the network, then the cache it points to. The current folder is
    // restored before the temporary one is removed, so the process is not left standing in a
    // deleted folder. Qt Test runs this after a failed slot too.
    void cleanup()
    {
        index.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Meta::MetaEnvironment::install(nullptr);
        net.reset();
        cache.reset();
        QDir::setCurrent(previousDir);
        dir.reset();
    }

    void indexParsesLocalCopyThenRefreshes()
    {
        writeLocal("index.json", Fixture(QStringLiteral("Old name")).index);
        const Fixture fixture;
        serve(fixture);

        Task::Ptr task = index->loadTask(Net::Mode::Online);
        // start() parses the local file before it returns, while the answer to the download needs
        // the event loop, which has not run since. The next three checks depend on that gap.
        task->start();
        // The local copy is in use while the download runs.
        QCOMPARE(index->status(), Meta::BaseEntity::LoadStatus::Local);
        QCOMPARE(index->get(uid)->name(), QStringLiteral("Old name"));
        // Having usable contents is not the same as being loaded: with refresh on, the index
        // counts as loaded once the server's copy is in.
        QVERIFY(!index->isLoaded());

        QVERIFY(run(task));
        QCOMPARE(index->status(), Meta::BaseEntity::LoadStatus::Remote);
        QVERIFY(index->isLoaded());
        QCOMPARE(index->rowCount(), 1);
        QCOMPARE(index->get(uid)->name(), QStringLiteral("Minecraft"));
        QCOMPARE(index->get(uid)->getSha256(), sha256(fixture.list));
        QCOMPARE(readLocal("index.json"), fixture.index);
        QCOMPARE(server->requestCount("/v1/index.json"), 1);

        // Asked again after a remote load, the task ends inside its own start and the request
        // count stays at one.
        bool inStart = false;
        QVERIFY(run(index->loadTask(Net::Mode::Online), &inStart));
        QVERIFY(inStart);
        QCOMPARE(server->requestCount("/v1/index.json"), 1);
    }

    void unchangedIndexCostsAConditionalRequest()
    {
        const Fixture fixture;
        Response response = Response::ok(fixture.index, "application/json");
        // The cache keeps this tag with the file. restart() drops the index in memory but not the
        // cache, so the next request can send the tag back as If-None-Match.
        response.etag = "\"v1\"";
        server->setResponse("/v1/index.json", response);
        QVERIFY(run(index->loadTask(Net::Mode::Online)));

        restart();
        QVERIFY(run(index->loadTask(Net::Mode::Online)));
        QCOMPARE(server->lastRequest().header("If-None-Match"), QByteArray("\"v1\""));
        QCOMPARE(index->status(), Meta::BaseEntity::LoadStatus::Remote);
        QCOMPARE(index->get(uid)->name(), QStringLiteral("Minecraft"));

        // Forced: the validators are dropped and the whole file comes again.
        QVERIFY(run(index->loadTask(Net::Mode::Online, true)));
        // The three requests are the first load, the conditional one after the restart and the
        // forced one.
        QCOMPARE(server->requestCount("/v1/index.json"), 3);
        QVERIFY(!server->lastRequest().hasHeader("If-None-Match"));
    }

    void localListWithWrongDigest_data()
    {
        QTest::addColumn<bool>("online");
        QTest::newRow("online") << true;
        QTest::newRow("offline") << false;
    }

    // The local copy is a valid list, but its digest is not the one expected. Online it is refused
    // and replaced by a download. Offline it is used with status Local and no request is sent, yet
    // isLoaded() stays false because the digest does not match.
    void localListWithWrongDigest()
    {
        QFETCH(bool, online);
        const Fixture fixture;
        serve(fixture);
        writeLocal("net.minecraft/index.json", otherList());
        auto list = index->get(uid);
        list->setSha256(sha256(fixture.list));

        if (online) {
            // Has to be registered before the load. It hides this one critical message and also
            // makes the slot fail if the message does not come, so the online branch checks the
            // wording too. Offline no such message is expected.
            QTest::ignoreMessage(QtCriticalMsg,
                                 qPrintable(QStringLiteral("Unable to parse file %1: Checksum mismatch, expected "
                                                           "sha256: %2, got: %3")
                                                .arg(metaPath("net.minecraft/index.json"), sha256(fixture.list),
                                                     sha256(otherList()))));
        }
        bool inStart = false;
        QVERIFY(run(list->loadTask(online ? Net::Mode::Online : Net::Mode::Offline), &inStart));
        if (online) {
            QVERIFY(!inStart);
            QCOMPARE(server->requestCount("/v1/net.minecraft/index.json"), 1);
            QVERIFY(list->isLoaded());
            QCOMPARE(list->at(0)->descriptor(), versionText);
            QCOMPARE(readLocal("net.minecraft/index.json"), fixture.list);
        } else {
            QVERIFY(inStart);
            QCOMPARE(server->requests().size(), 0);
            QCOMPARE(list->status(), Meta::BaseEntity::LoadStatus::Local);
            // Version 1.0 comes from otherList(), so the mismatching local copy is indeed the one
            // in use.
            QCOMPARE(list->at(0)->descriptor(), QStringLiteral("1.0"));
            QVERIFY(!list->isLoaded());
        }
    }

    // Offline mode prefers a local copy but does not forbid the network: with no file on disk the
    // task still downloads, and the result counts as loaded like any other download.
    void offlineWithoutLocalCopyDownloads()
    {
        const Fixture fixture;
        serve(fixture);
        auto list = index->get(uid);
        list->setSha256(sha256(fixture.list));
        QVERIFY(run(list->loadTask(Net::Mode::Offline)));
        QVERIFY(list->isLoaded());
        QCOMPARE(list->getCurrentSha256ForTests(), sha256(fixture.list));
    }

    void matchingLocalFileThatDoesNotParseIsNotSuccess()
    {
        // A newer format this program does not read: the local copy matches
        // its digest but cannot be used, and neither can the server's.
        QJsonObject newer = QJsonDocument::fromJson(otherList()).object();
        // Changing one number keeps the JSON well formed. The expected digest is taken from the
        // changed bytes, so the digest check passes and the format check alone can fail.
        newer["formatVersion"] = 2;
        const QByteArray bytes = json(newer);
        writeLocal("net.minecraft/index.json", bytes);
        server->setResponse("/v1/net.minecraft/index.json", Response::ok(bytes));
        auto list = index->get(uid);
        list->setSha256(sha256(bytes));

        QTest::ignoreMessage(QtCriticalMsg, qPrintable(QStringLiteral("Unable to parse file %1: format version is not "
                                                                      "supported")
                                                           .arg(metaPath("net.minecraft/index.json"))));
        // The task tries the local copy, then the download, and both hold the same bytes. The
        // critical message belongs to the local copy and the fail reason to the task as a whole.
        Task::Ptr task = list->loadTask(Net::Mode::Online);
        QVERIFY(!run(task));
        QCOMPARE(task->failReason(), QStringLiteral("format version is not supported"));
        QCOMPARE(list->status(), Meta::BaseEntity::LoadStatus::NotLoaded);
        QCOMPARE(list->count(), 0);
        // The local file that could not be parsed is gone as well, so the next start does not meet
        // it again.
        QVERIFY(!QFile::exists(metaPath("net.minecraft/index.json")));
    }

    void downloadThatDoesNotParseKeepsTheCachedFile()
    {
        const Fixture fixture;
        serve(fixture);
        QVERIFY(run(index->loadTask(Net::Mode::Online)));
        // A reply with a success status and a body that is not JSON, as a login page on a public
        // network would give.
        server->setResponse("/v1/index.json", Response::ok("<html>not json</html>", "text/html"));

        // Forced, because the index is already loaded and an ordinary task would end inside its
        // start without asking the server.
        Task::Ptr task = index->loadTask(Net::Mode::Online, true);
        QVERIFY(!run(task));
        QVERIFY2(task->failReason().startsWith(QStringLiteral("index.json: Error parsing JSON at: ")),
                 qPrintable(task->failReason()));
        // The new body has to be parsed before it may replace the file. File, rows and status
        // therefore remain those of the last good load.
        QCOMPARE(readLocal("index.json"), fixture.index);
        QCOMPARE(index->rowCount(), 1);
        QCOMPARE(index->status(), Meta::BaseEntity::LoadStatus::Remote);
    }

    // A file parsed whole in memory stops at the bound of its kind, with the
    // words every such body gets: well-formed JSON padded past the bound,
    // which would parse were it read to its end.
    void oversizedFileStopsAtItsBound_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("package index") << "index.json";
        QTest::newRow("version list") << "net.minecraft/index.json";
        QTest::newRow("version file") << "net.minecraft/1.21.11.json";
    }
    void oversizedFileStopsAtItsBound()
    {
        QFETCH(QString, file);
        const Fixture fixture;
        serve(fixture);
        const QByteArray head = file == "index.json" ? fixture.index : file.endsWith("index.json") ? fixture.list : fixture.version;
        // This is 65536 bytes, which the message shows as 64.00 KiB.
        constexpr qint64 bound = 64 * 1024;
        // 256 << 20 is 268435456 bytes. The check on the amount sent allows 32 MiB, far above the
        // bound, because the sender can fill buffers before it notices that the transfer was
        // stopped, and still far below the full length.
        constexpr qint64 length = qint64(256) << 20;
        net->env.bodyLimit = bound;
        // Shared by pointer because the server keeps the generator after this slot's locals are
        // gone, so a captured reference would dangle.
        auto sent = std::make_shared<qint64>(0);
        Response padded = Response::streamed(length);
        // Returns the real file first and blanks for offsets past its end, which JSON permits
        // after a document. The counter records the end of the latest block asked for, so it is an
        // upper limit on what was sent, not a count of bytes received.
        padded.generator = [head, sent](qint64 offset, qint64 max) {
            *sent = offset + max;
            if (offset < head.size())
                return head.mid(offset, max);
            return QByteArray(max, ' ');
        };
        server->setResponse(("/v1/" + file).toUtf8(), padded);

        // The file under test is requested directly, without loading the files above it first. The
        // bound is then met by this transfer and not by one of its parents.
        Task::Ptr task = file == "index.json" ? index->loadTask(Net::Mode::Online)
                         : file.endsWith("index.json") ? index->get(uid)->loadTask(Net::Mode::Online)
                                                        : index->get(uid, versionText)->loadTask(Net::Mode::Online);
        QVERIFY(!run(task));
        QCOMPARE(task->failReason(),
                 QStringLiteral("The metadata file %1 is larger than 64.00 KiB; the transfer was stopped.").arg(file));
        // Stopped near the bound, not read to its end; nothing was kept.
        QVERIFY2(*sent < 32 * 1024 * 1024, qPrintable(QString::number(*sent)));
        QCOMPARE(server->requestCount(("/v1/" + file).toUtf8()), 1);
        QVERIFY(!QFile::exists(metaPath(file)));
    }

    // The body is a valid list, so the digest alone decides. The list stays empty and unloaded,
    // and no file is left that a later offline start could pick up.
    void downloadWithWrongDigestFails()
    {
        const Fixture fixture;
        serve(fixture);
        auto list = index->get(uid);
        const QString expected(64, QLatin1Char('0'));
        list->setSha256(expected);

        Task::Ptr task = list->loadTask(Net::Mode::Online);
        QVERIFY(!run(task));
        QCOMPARE(task->failReason(),
                 QStringLiteral("The download of index.json failed its check: Checksum mismatch: expected %1, got %2")
                     .arg(expected, sha256(fixture.list)));
        QCOMPARE(list->count(), 0);
        QCOMPARE(list->status(), Meta::BaseEntity::LoadStatus::NotLoaded);
        QVERIFY(!QFile::exists(metaPath("net.minecraft/index.json")));
    }

    void serverDown()
    {
        quint16 closedPort = 0;
        {
            // Takes a free port and gives it up at the end of the scope. The number then most
            // likely has no listener, so the connection is refused at once and the test does not
            // wait for a timeout.
            TestHttpServer gone;
            QVERIFY(gone.listen());
            closedPort = gone.port();
        }
        metaEnv.base = QStringLiteral("http://127.0.0.1:%1/v1/").arg(closedPort);
        Task::Ptr task = index->loadTask(Net::Mode::Online);
        QVERIFY(!run(task));
        // The words come from the network layer and vary between systems, so the test asks just
        // that there are some.
        QVERIFY(!task->failReason().isEmpty());
        QCOMPARE(index->status(), Meta::BaseEntity::LoadStatus::NotLoaded);
        QVERIFY(!QFile::exists(metaPath("index.json")));
    }

    void namesLeavingTheCacheAreRefused_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("isList");
        QTest::newRow("list uid ..") << ".." << QString() << true;
        QTest::newRow("list uid with slash") << "a/../.." << QString() << true;
        QTest::newRow("version uid ..") << ".." << "target" << false;
        // Joined without a check this would be meta/net.minecraft/../../target.json, which is
        // target.json in the current folder, the file the slot creates and reads back.
        QTest::newRow("version climbing") << "net.minecraft" << "../../target" << false;
        QTest::newRow("version ..") << "net.minecraft" << ".." << false;
        QTest::newRow("version with backslash") << "net.minecraft" << "a\\b" << false;
        QTest::newRow("empty version") << "net.minecraft" << "" << false;
    }

    void namesLeavingTheCacheAreRefused()
    {
        // Hides the file-wide uid constant, so the rest of the slot uses the value from the row.
        QFETCH(QString, uid);
        QFETCH(QString, version);
        QFETCH(bool, isList);
        // Files an escaping name could reach.
        QFile target(QDir::current().absoluteFilePath("target.json"));
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.write("keep");
        target.close();
        writeLocal("index.json", "keep");

        auto list = std::make_shared<Meta::VersionList>(uid);
        auto entity = std::make_shared<Meta::Version>(uid, version);
        Task::Ptr task = isList ? list->loadTask(Net::Mode::Online) : entity->loadTask(Net::Mode::Online);
        bool inStart = false;
        QVERIFY(!run(task, &inStart));
        // The refusal has to come inside the start, before a request is sent or a file is opened.
        // The request count and the two files that still read "keep" check both sides of that.
        QVERIFY(inStart);
        QVERIFY(task->failReason().startsWith(QStringLiteral("Invalid ")));
        QCOMPARE(server->requests().size(), 0);
        QCOMPARE(readLocal("index.json"), QByteArray("keep"));
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), QByteArray("keep"));
    }

    void urlFollowsTheOverride_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ends with slash") << "https://meta.example.org/v2/"
                                         << "https://meta.example.org/v2/net.minecraft/index.json";
        // Relative names follow the usual URL rules: without a trailing slash the last segment is
        // replaced, not extended. So "v2" disappears here, while "v2/" in the row above is kept.
        QTest::newRow("no trailing slash") << "https://meta.example.org/v2"
                                           << "https://meta.example.org/net.minecraft/index.json";
    }

    void urlFollowsTheOverride()
    {
        QFETCH(QString, base);
        QFETCH(QString, expected);
        metaEnv.base = base;
        QCOMPARE(index->get(uid)->url(), QUrl(expected));

        // With no override set, the address falls back to the one built into the program.
        metaEnv.base.clear();
        QCOMPARE(index->url(), QUrl(BuildConfig.metaUrl).resolved(QUrl("index.json")));
    }

    void runningTaskIsShared()
    {
        serve(Fixture());
        Task::Ptr first = index->loadTask(Net::Mode::Online);
        first->start();
        QVERIFY(first->isRunning());
        // While a task runs, loadTask() returns that same task whatever mode or force flag is
        // passed. Here an offline, forced request receives the online task already under way.
        QCOMPARE(index->loadTask(Net::Mode::Offline, true), first);
        QVERIFY(run(first));
        // After the end a new task is handed out. The old one is still held by first, so the new
        // one cannot have the same address and the comparison is reliable.
        QVERIFY(index->loadTask(Net::Mode::Online) != first);
    }

    // Asked twice before the first task starts, the entity makes a second
    // task; going away, it must let go of every task, not only the newest.
    void entityGoneWhileDownloading_data()
    {
        QTest::addColumn<int>("asks");
        QTest::newRow("asked once") << 1;
        QTest::newRow("asked again before the start") << 2;
    }
    void entityGoneWhileDownloading()
    {
        QFETCH(int, asks);
        Response slow = Response::ok(Fixture().list);
        // Holds the answer back, so the list is gone before its data arrives.
        slow.delayMs = 100;
        server->setResponse("/v1/net.minecraft/index.json", slow);
        auto list = std::make_shared<Meta::VersionList>(uid);
        QList<Task::Ptr> tasks;
        // Just a running task is shared, so asking twice before the start gives two separate
        // tasks.
        for (int i = 0; i < asks; ++i)
            tasks.append(list->loadTask(Net::Mode::Online));
        Task::Ptr task = tasks.first();
        QSignalSpy finished(task.get(), &Task::finished);
        task->start();
        // Drops the reference this slot holds. The list was made outside the index, so the index
        // does not keep it alive.
        list.reset();
        // The task may already have ended when the list went away. The count catches that case, in
        // which wait() would look for a second signal in vain.
        QVERIFY(finished.count() == 1 || finished.wait(20000));
        QVERIFY(!task->wasSuccessful());
        for (const Task::Ptr& later : tasks.mid(1)) {
            // A task started after its entity has gone must end as a failure inside its start,
            // without reaching for the entity.
            later->start();
            QVERIFY(later->isFinished());
            QVERIFY(!later->wasSuccessful());
        }
    }

    void loadedVersionThroughTheWholeChain()
    {
        const Fixture fixture;
        serve(fixture);
        // Brings in the index, the list and the version file, which makes the three requests
        // counted below. Each of the first two supplies the digest that the next file is checked
        // against.
        QVERIFY(run(index->loadVersion(uid, versionText)));
        auto version = index->get(uid, versionText);
        QVERIFY(version->isLoaded());
        QCOMPARE(version->data()->mainClass, QStringLiteral("net.minecraft.client.main.Main"));
        QVERIFY(version->isRecommended());
        QCOMPARE(index->get(uid)->getRecommended(), version);
        QCOMPARE(server->requests().size(), 3);

        // Loaded: no further traffic.
        QVERIFY(index->get(uid)->isLoaded());
        QCOMPARE(server->requests().size(), 3);

        // After a restart, without refreshing on launch: the list comes from
        // the cache, and the version file matches the digest the list gives.
        restart();
        // The new index knows no digests. The index has to be read first to learn the one of the
        // list, and the list next to learn the one of the version file.
        QVERIFY(run(index->loadTask(Net::Mode::Offline)));
        QVERIFY(run(index->get(uid)->loadTask(Net::Mode::Offline)));
        // Switched off so that loadVersion(), which runs in its default mode here, can settle for
        // the local copies instead of asking the server again.
        metaEnv.refresh = false;
        QVERIFY(run(index->loadVersion(uid, versionText)));
        auto again = index->get(uid, versionText);
        QVERIFY(again->isLoaded());
        // Local and loaded at the same time: the cached file matches the digest from the list, so
        // no download is needed. A mismatching local copy has the same status but does not count
        // as loaded.
        QCOMPARE(again->status(), Meta::BaseEntity::LoadStatus::Local);
        QCOMPARE(server->requests().size(), 3);
    }

    // In offline mode loadVersion() hands back the version's own load task, not one that goes
    // through index and list; the cast gives null for a task of another type. The task is not
    // started, yet asking has already added a row for the package.
    void offlineLoadIsTheVersionsOwnTask()
    {
        Task::Ptr task = index->loadVersion(uid, versionText, Net::Mode::Offline);
        auto* own = qobject_cast<Meta::BaseEntityLoadTask*>(task.get());
        QVERIFY(own);
        QCOMPARE(own->mode(), Net::Mode::Offline);
        QCOMPARE(index->rowCount(), 1);
    }

    // The served index does not know this package, but its list is still requested once. That
    // request fails, so the version file is not asked for. The version object exists all the same,
    // so callers have to test isLoaded() and not the pointer.
    void unknownPackageGivesUnloadedVersion()
    {
        serve(Fixture());
        QVERIFY(!run(index->loadVersion(QStringLiteral("org.unknown"), QStringLiteral("1"))));
        auto version = index->get(QStringLiteral("org.unknown"), QStringLiteral("1"));
        QVERIFY(version);
        QVERIFY(!version->isLoaded());
        QCOMPARE(server->requestCount("/v1/org.unknown/index.json"), 1);
        QCOMPARE(server->requestCount("/v1/org.unknown/1.json"), 0);
    }
};

QTEST_GUILESS_MAIN(MetaLoadingTest)
#include "MetaLoadingTest.moc"
