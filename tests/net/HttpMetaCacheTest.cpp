/*
 * Drives the metadata cache through real requests against a local server and checks what ends up
 * in the entry, in the downloaded file and in the JSON index. A test usually resolves an entry,
 * runs a cached request that fills it in, and resolves it again to see whether it is stale. Saving
 * is observed from outside, by looking for the index file after the timer, an explicit save or the
 * cache's destruction. Two tests block writer or worker threads with semaphores to freeze the
 * moment they look at, and must open the gate again before they end.
 */
#include "TestEnv.h"
#include "TestHttpServer.h"
#include "support/TestFiles.h"

#include "net/Environment.h"
#include "net/HttpMetaCache.h"
#include "net/Request.h"
#include "net/Validator.h"
#include "core/WorkerPool.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSemaphore>
#include <QThreadPool>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QTimer>

#include <thread>

using Net::Request;
using Response = TestHttpServer::Response;

namespace {
// A missing or unparsable file gives an empty object, whose "entries" reads as an empty array;
// tests that need the file itself check for it separately.
QJsonObject readIndex(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Holds the writer thread that hashes its chunk until the gate opens.
class GateValidator : public Net::Validator {
public:
    // Both semaphores are borrowed, so they have to outlive any write still waiting on them.
    GateValidator(QSemaphore* gate, QSemaphore* entered) : m_gate(gate), m_entered(entered) {}
    void init(QNetworkRequest&) override {}
    void write(QByteArray&) override
    {
        // Announced before blocking, so the test can count the writers that are held; the other
        // way round, the count would stay at zero until the gate opened.
        m_entered->release();
        m_gate->acquire();
    }
    void abort() override {}
    std::expected<void, QString> validate(QNetworkReply&) override { return {}; }

private:
    QSemaphore* m_gate;
    QSemaphore* m_entered;
};

}  // namespace

class HttpMetaCacheTest : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> net;
    // server, nam and env point into net and are never deleted by themselves; dir and cache are
    // owned here and deleted in cleanup().
    TestHttpServer* server = nullptr;
    QNetworkAccessManager* nam = nullptr;
    TestEnv* env = nullptr;
    QTemporaryDir* dir = nullptr;
    HttpMetaCache* cache = nullptr;

    QString indexPath() const { return dir->filePath("metacache"); }
    // The folder behind the "libraries" base: the entry "f" is the file base() + "/f".
    QString base() const { return dir->filePath("libraries"); }

    bool run(const Request::Ptr& request)
    {
        request->setNetwork(nam);
        QSignalSpy finished(request.get(), &Task::finished);
        request->start();
        // A request that finished inside start() has already emitted its signal; waiting for
        // another would use up the full 15 seconds.
        if (finished.isEmpty())
            finished.wait(15000);
        return request->wasSuccessful();
    }

private slots:
    // Runs before each test and each data row, so no index, file or recorded request carries over.
    void init()
    {
        net = std::make_unique<NetFixture>();
        QVERIFY(net->listening());
        server = &net->server;
        nam = &net->nam;
        env = &net->env;
        dir = new QTemporaryDir;
        cache = new HttpMetaCache(indexPath());
        cache->addBase("libraries", base());
        env->cache = cache;
    }
    void cleanup()
    {
        // Destroying the cache writes its index into the temporary folder, so the folder goes
        // last.
        delete cache;
        net.reset();
        delete dir;
    }

    void downloadThenConditionalRequest()
    {
        auto response = Response::ok("library bytes");
        response.etag = "\"v1\"";
        response.lastModified = "Sun, 06 Nov 1994 08:49:37 GMT";
        response.header("Cache-Control", "max-age=0");
        server->setResponse("/lib.jar", response);

        auto entry = cache->resolveEntry("libraries", "a/lib.jar");
        QVERIFY(entry->isStale());
        QVERIFY(run(Request::makeCached(server->url("/lib.jar"), entry)));
        QVERIFY(!entry->isStale());
        QCOMPARE(entry->etag, QString("\"v1\""));
        QCOMPARE(entry->md5sum, QString::fromLatin1(QCryptographicHash::hash("library bytes", QCryptographicHash::Md5).toHex()));

        // max-age 0: expired at once, and asked for again conditionally
        auto again = cache->resolveEntry("libraries", "a/lib.jar");
        QVERIFY(again->isStale());
        // Copied by hand, so the headers checked below do not depend on what the stale entry
        // carried over.
        again->etag = entry->etag;
        again->remoteChangedTimestamp = entry->remoteChangedTimestamp;
        QVERIFY(run(Request::makeCached(server->url("/lib.jar"), again)));
        QCOMPARE(server->lastRequest().header("If-None-Match"), QByteArray("\"v1\""));
        QCOMPARE(server->lastRequest().header("If-Modified-Since"), QByteArray("Sun, 06 Nov 1994 08:49:37 GMT"));
        // 13 is the length of "library bytes": the file is whole after the second request too.
        QCOMPARE(QFileInfo(again->getFullPath()).size(), qint64(13));
    }


    // The reply going away (with its network manager) while a writer still
    // commits the file: the cache entry is not filled from the gone reply.
    void replyGoneWhileTheWriterCommits()
    {
        server->setResponse("/block", Response::ok(QByteArray(1000, 'b')));
        server->setResponse("/empty", Response::ok(QByteArray()));
        // A manager of its own, because the test deletes it midway and the fixture's must survive
        // until cleanup().
        auto* manager = new QNetworkAccessManager;
        QSemaphore gate;
        QSemaphore entered;
        // For example, 4 cores give 4 writers and 12 blockers, 1 core gives 2 and 6, and 16 cores
        // give 6 and 18.
        const int writers = qBound(2, QThread::idealThreadCount(), 6);
        QList<Request::Ptr> blockers;
        // A writer is added only for a backlog of a few jobs each: enough
        // blockers that every writer starts and is held.
        for (int i = 0; i < 3 * writers; ++i) {
            auto blocker = Request::makeFile(server->url("/block"), dir->filePath(QStringLiteral("block%1.bin").arg(i)));
            blocker->addValidator(new GateValidator(&gate, &entered));
            blocker->setNetwork(manager);
            blocker->start();
            blockers.append(blocker);
        }
        // No writer gets past the closed gate, so each one held counts once; reaching the number
        // means that none is free for the request below.
        QTRY_VERIFY_WITH_TIMEOUT(entered.available() >= writers, 30000);

        auto entry = cache->resolveEntry("libraries", "empty.bin");
        auto request = Request::makeCached(server->url("/empty"), entry);
        request->setNetwork(manager);
        bool answered = false;
        // The flag is set by a queued call, one turn of the event loop after the manager's signal,
        // so the request has had its chance to see the end of the reply.
        QObject::connect(manager, &QNetworkAccessManager::finished, request.get(), [&](QNetworkReply* reply) {
            if (reply->url().path() == "/empty")
                QMetaObject::invokeMethod(request.get(), [&] { answered = true; }, Qt::QueuedConnection);
        });
        request->start();
        QTRY_VERIFY_WITH_TIMEOUT(answered, 30000);
        // Takes the replies with it while the commit of /empty still waits for a writer.
        delete manager;
        // Far more permits than there are chunks, so no writer blocks again.
        gate.release(1 << 20);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(entry->getFullPath()), 30000);
        // The commit's answer comes back a turn later; the sanitizer sees any
        // read of the gone reply.
        QTest::qWait(100);
        QVERIFY(!request->wasSuccessful());
    }

    // The entry must keep its own ETag when the answer brings none; losing it would make the next
    // request unconditional.
    void notModifiedKeepsETag()
    {
        auto response = Response::ok("x");
        response.etag = "\"keep\"";
        response.noValidatorsOn304 = true;
        server->setResponse("/f", response);
        // The file has to be there already, as the answer to a conditional request brings no body
        // to create it.
        QVERIFY(TestFiles::write(base() + "/f", "x"));
        auto entry = cache->resolveEntry("libraries", "f");
        entry->etag = "\"keep\"";
        QVERIFY(run(Request::makeCached(server->url("/f"), entry)));
        QCOMPARE(server->lastRequest().header("If-None-Match"), QByteArray("\"keep\""));
        QCOMPARE(entry->etag, QString("\"keep\""));
        QVERIFY(!entry->isStale());
    }

    void lifetime_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("minAge");
        QTest::addColumn<qint64>("maxAge");
        QTest::newRow("max-age") << QByteArray("Cache-Control") << QByteArray("public, max-age=3600") << 3600ll << 3600ll;
        QTest::newRow("no max-age") << QByteArray("Cache-Control") << QByteArray("no-cache") << 0ll << 0ll;
        // HTTP dates are in GMT, hence the UTC clock and the quoted literal. Time passes between
        // building this row and handling the reply, so the row accepts 7190 to 7200 seconds.
        const QByteArray future = QDateTime::currentDateTimeUtc().addSecs(7200).toString("ddd, dd MMM yyyy HH:mm:ss 'GMT'").toLatin1();
        QTest::newRow("expires") << QByteArray("Expires") << future << 7190ll << 7200ll;
        QTest::newRow("bad expires") << QByteArray("Expires") << QByteArray("0") << 0ll << 0ll;
        // With neither header the entry lives 604800 seconds, which is 7 days of 86400.
        QTest::newRow("nothing") << QByteArray() << QByteArray() << 604800ll << 604800ll;
    }
    void lifetime()
    {
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, value);
        QFETCH(qint64, minAge);
        QFETCH(qint64, maxAge);
        auto response = Response::ok("body");
        if (!header.isEmpty())
            response.header(header, value);
        // Age is stored on its own and not taken off the lifetime: with max-age=3600 the entry
        // holds maxAge 3600 and currentAge 100.
        response.header("Age", "100");
        server->setResponse("/l", response);
        auto entry = cache->resolveEntry("libraries", "l");
        QVERIFY(run(Request::makeCached(server->url("/l"), entry)));
        QVERIFY2(entry->maxAge >= minAge && entry->maxAge <= maxAge, qPrintable(QString::number(entry->maxAge)));
        QCOMPARE(entry->currentAge, 100);
    }

    // The timer's save writes and syncs the index on a worker: with every
    // worker held, the timer has fired and the file is not there yet.
    void delayedSaveWritesOnAWorker()
    {
        server->setResponse("/n", Response::ok("normal"));
        QVERIFY(run(Request::makeCached(server->url("/n"), cache->resolveEntry("libraries", "n"))));
        // The timer is found by its object name, so renaming it in the cache breaks this test and
        // the next.
        auto* timer = cache->findChild<QTimer*>("saveTimer");
        QVERIFY(timer && timer->isActive());

        // One blocking task for each thread the pool may run, so that the save can only queue
        // behind them.
        QSemaphore gate;
        auto* pool = workerPool();
        for (int i = 0; i < pool->maxThreadCount(); ++i)
            pool->start([&gate] { gate.acquire(); });
        // Fires on the next turn of the event loop instead of after the normal delay.
        timer->start(0);
        QTRY_VERIFY(!timer->isActive());
        // The timer has fired by now, so a save made on this thread would already have left the
        // file.
        QVERIFY(!QFile::exists(indexPath()));

        gate.release(pool->maxThreadCount());
        QTRY_VERIFY(QFile::exists(indexPath()));
        QCOMPARE(readIndex(indexPath()).value("entries").toArray().size(), 1);
        // The tasks hold the gate by reference and must be done before it goes out of scope.
        QVERIFY(pool->waitForDone(30000));
    }

    void indexFileAndDelayedSave()
    {
        server->setResponse("/e", Response::ok("eternal"));
        server->setResponse("/n", Response::ok("normal"));
        auto eternal = cache->resolveEntry("libraries", "e");
        auto normal = cache->resolveEntry("libraries", "n");
        QVERIFY(run(Request::makeCached(server->url("/e"), eternal, Request::EternalEntry)));
        QVERIFY(run(Request::makeCached(server->url("/n"), normal)));

        auto* timer = cache->findChild<QTimer*>("saveTimer");
        QVERIFY(timer && timer->isActive());
        // Read before start(0) below, which overwrites the interval.
        QCOMPARE(timer->interval(), 30000);
        QVERIFY(!QFile::exists(indexPath()));
        timer->start(0);
        QTRY_VERIFY(QFile::exists(indexPath()));

        const QJsonObject root = readIndex(indexPath());
        QCOMPARE(root.value("version").toString(), QString("1"));
        const QJsonArray entries = root.value("entries").toArray();
        QCOMPARE(entries.size(), 2);
        const QJsonObject first = entries[0].toObject();  // sorted by path: "e" then "n"
        QCOMPARE(first.value("path").toString(), QString("e"));
        QCOMPARE(first.value("eternal").toBool(), true);
        QVERIFY(!first.contains("max_age") && !first.contains("current_age"));
        const QJsonObject second = entries[1].toObject();
        // The response for "n" names no lifetime, so the default of 7 days is what gets written;
        // the eternal entry has no ages at all.
        QCOMPARE(second.value("max_age").toDouble(), 604800.0);
        QVERIFY(!second.contains("eternal"));

        // A fresh cache reads the index back; the eternal entry resolves as is.
        delete cache;
        cache = new HttpMetaCache(indexPath());
        cache->addBase("libraries", base());
        env->cache = cache;
        // The base has to be registered first, because entries of an unknown base are dropped on
        // loading.
        cache->Load();
        QVERIFY(!cache->resolveEntry("libraries", "e")->isStale());
        QVERIFY(!cache->resolveEntry("libraries", "n")->isStale());
    }

    void saveOnDestruction()
    {
        QVERIFY(TestFiles::write(base() + "/d", "d"));
        auto entry = cache->resolveEntry("libraries", "d");
        // Filled in by hand in place of a download; updateEntry() then takes the entry into the
        // cache.
        entry->stale = false;
        entry->maxAge = 100;
        QVERIFY(cache->updateEntry(entry));
        QVERIFY(!QFile::exists(indexPath()));
        // No event loop runs between the check above and the read below, so the delayed save
        // cannot have fired and the index comes from the destruction.
        delete cache;
        cache = nullptr;
        env->cache = nullptr;
        QCOMPARE(readIndex(indexPath()).value("entries").toArray().size(), 1);
        cache = new HttpMetaCache(indexPath());
    }

    // Each row has one thing wrong. The version must be the string "1", so the number 1 is refused
    // as well; the last two rows have a valid version and lose only their entry.
    void loadRejects_data()
    {
        QTest::addColumn<QByteArray>("index");
        QTest::newRow("version 2") << QByteArray(R"({"version":"2","entries":[{"base":"libraries","path":"x"}]})");
        QTest::newRow("numeric version") << QByteArray(R"({"version":1,"entries":[{"base":"libraries","path":"x"}]})");
        QTest::newRow("escaping path") << QByteArray(R"({"version":"1","entries":[{"base":"libraries","path":"../../outside","eternal":true}]})");
        QTest::newRow("unknown base") << QByteArray(R"({"version":"1","entries":[{"base":"other","path":"x","eternal":true}]})");
    }
    void loadRejects()
    {
        QFETCH(QByteArray, index);
        QVERIFY(TestFiles::write(indexPath(), index));
        // With x in place, a missing file cannot be the reason why an entry naming it is dropped.
        QVERIFY(TestFiles::write(base() + "/x", "x"));
        cache->Load();
        // Rewrites the index from what Load() kept: the file went in with one entry and must come
        // out with none.
        cache->SaveNow();
        QCOMPARE(readIndex(indexPath()).value("entries").toArray().size(), 0);
    }

    void pathOutsideBaseIsRefused()
    {
        const QString outside = dir->filePath("outside.txt");
        QVERIFY(TestFiles::write(outside, "precious"));
        server->setResponse("/evil", Response::ok("overwritten"));
        // Resolves to dir/outside.txt, one level above the base folder. The entry comes back stale
        // and without a path instead of as null.
        auto entry = cache->resolveEntry("libraries", "../outside.txt");
        QVERIFY(entry->isStale());
        QVERIFY(entry->getFullPath().isEmpty());
        QVERIFY(!run(Request::makeCached(server->url("/evil"), entry)));
        // The request fails before anything is sent, not when the file would be written.
        QCOMPARE(server->requests().size(), 0);
        QFile f(outside);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("precious"));
    }

    void touchedFileIsRehashedOffTheGuiThread()
    {
        QVERIFY(TestFiles::write(base() + "/t", "same"));
        auto entry = cache->resolveEntry("libraries", "t");
        entry->stale = false;
        entry->eternal = true;
        entry->md5sum = QString::fromLatin1(QCryptographicHash::hash("same", QCryptographicHash::Md5).toHex());
        // A time that does not match the file's makes the cache doubt the entry, although the
        // content still has the recorded MD5.
        entry->localChangedTimestamp = 1;  // differs from the file's time
        QVERIFY(cache->updateEntry(entry));
        // On the GUI thread the changed file is not read: it is fetched again.
        QVERIFY(cache->resolveEntry("libraries", "t")->isStale());
        // Off it, the content is compared and the entry kept.
        // A thread of its own: a pool's result() may run the work on the waiting thread.
        MetaEntryPtr resolved;
        std::thread worker([&] { resolved = cache->resolveEntry("libraries", "t"); });
        // After the join, resolved can be read here without a lock.
        worker.join();
        QVERIFY(!resolved->isStale());
        // The matching hash also renews the recorded time.
        QVERIFY(resolved->localChangedTimestamp != 1);
    }
};

// Runs the tests under a QCoreApplication, so the GUI thread of the last test is simply the main
// thread.
QTEST_GUILESS_MAIN(HttpMetaCacheTest)
#include "HttpMetaCacheTest.moc"
