#include "TestHttpServer.h"
#include "support/TestFiles.h"

#include "net/ChecksumValidator.h"
#include "net/Environment.h"
#include "net/Request.h"

#include <QAtomicPointer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QMutex>
#include <QSemaphore>
#include <QSet>
#include <QSignalSpy>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/resource.h>
#include <sys/stat.h>

// Freed memory parked by AddressSanitizer would count as resident and hide
// what the download itself holds.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=4";
}

using Net::Request;
using Response = TestHttpServer::Response;

namespace {
mode_t fileSinkModeOf(const QString& path)
{
    struct stat info{};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return mode_t(-1);
    return info.st_mode & 07777;
}

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Records the threads that see the body; with a gate, each chunk waits until
// the test lets it through, like a disk that has fallen behind.
class WatchingValidator : public Net::Validator {
public:
    explicit WatchingValidator(QSemaphore* gate = nullptr, QSemaphore* entered = nullptr)
        : m_gate(gate), m_entered(entered)
    {}
    void init(QNetworkRequest&) override {}
    void write(QByteArray& chunk) override
    {
        if (m_entered)
            m_entered->release();
        if (m_gate)
            m_gate->acquire();
        QMutexLocker locker(&m_lock);
        m_threads.insert(QThread::currentThread());
        m_bytes += chunk.size();
    }
    void abort() override {}
    std::expected<void, QString> validate(QNetworkReply&) override { return {}; }

    QSet<QThread*> threads() const
    {
        QMutexLocker locker(&m_lock);
        return m_threads;
    }
    qint64 bytes() const
    {
        QMutexLocker locker(&m_lock);
        return m_bytes;
    }

private:
    QSemaphore* m_gate;
    QSemaphore* m_entered;
    mutable QMutex m_lock;
    QSet<QThread*> m_threads;
    qint64 m_bytes = 0;
};
// Accepts or rejects every body, and records the thread that gave the verdict.
class JudgingValidator : public Net::Validator {
public:
    JudgingValidator(bool bodyAlone, bool accept) : m_bodyAlone(bodyAlone), m_accept(accept) {}
    void init(QNetworkRequest&) override {}
    void write(QByteArray&) override {}
    void abort() override {}
    std::expected<void, QString> validate(QNetworkReply&) override { return judgeBody(); }
    bool judgesBodyAlone() const override { return m_bodyAlone; }
    std::expected<void, QString> judgeBody() override
    {
        m_verdictThread = QThread::currentThread();
        if (m_accept)
            return {};
        return std::unexpected(QStringLiteral("Rejected by the test"));
    }
    QThread* verdictThread() const { return m_verdictThread.loadAcquire(); }

private:
    bool m_bodyAlone;
    bool m_accept;
    QAtomicPointer<QThread> m_verdictThread;
};
}  // namespace

// The target file changes only when a complete, accepted body arrived.
class FileSinkTest : public QObject {
    Q_OBJECT

    TestHttpServer* server = nullptr;
    QNetworkAccessManager* nam = nullptr;
    QTemporaryDir* dir = nullptr;

    bool run(const Request::Ptr& request)
    {
        request->setNetwork(nam);
        QSignalSpy finished(request.get(), &Task::finished);
        request->start();
        if (finished.isEmpty())
            finished.wait(60000);
        return request->wasSuccessful();
    }

private slots:
    void init()
    {
        server = new TestHttpServer;
        QVERIFY(server->listen());
        nam = new QNetworkAccessManager;
        dir = new QTemporaryDir;
    }
    void cleanup()
    {
        delete nam;
        delete server;
        delete dir;
    }

    void outcomes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("complete body replaces") << 0 << true << QByteArray("new content");
        QTest::newRow("cut body keeps old") << 1 << false << QByteArray("old");
        QTest::newRow("checksum mismatch keeps old") << 2 << false << QByteArray("old");
        QTest::newRow("server error keeps old") << 3 << false << QByteArray("old");
        QTest::newRow("empty 200 empties") << 4 << true << QByteArray();
    }
    void outcomes()
    {
        QFETCH(int, kind);
        QFETCH(bool, ok);
        QFETCH(QByteArray, content);
        const QString target = dir->filePath("sub/file.bin");
        QVERIFY(QDir().mkpath(dir->filePath("sub")));
        QVERIFY(TestFiles::write(target, "old"));
        Response response = Response::ok("new content");
        if (kind == 1) {
            response = Response::streamed(200000);
            response.cutAfter = 100000;
        } else if (kind == 3) {
            response = Response::withStatus(500, "oops");
        } else if (kind == 4) {
            response = Response::ok("");
        }
        server->setResponse("/f", response);
        auto request = Request::makeFile(server->url("/f"), target);
        if (kind == 2)
            request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha1, QString(40, 'a')));
        QCOMPARE(run(request), ok);
        QCOMPARE(TestFiles::read(target), content);
        // no temporary file left beside the target
        QCOMPARE(QDir(dir->filePath("sub")).entryList(QDir::Files | QDir::Hidden), QStringList{ "file.bin" });
    }

    void failedDownloadCreatesNothing()
    {
        auto response = Response::streamed(50000);
        response.cutAfter = 10;
        server->setResponse("/f", response);
        const QString target = dir->filePath("new/file.bin");
        QVERIFY(!run(Request::makeFile(server->url("/f"), target)));
        QVERIFY(!QFile::exists(target));
        QCOMPARE(QDir(dir->filePath("new")).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }

    // The save file renames a fresh file over the target: a new target gets the
    // usual mode, an existing one keeps its own.
    void targetPermissions()
    {
        const mode_t oldMask = ::umask(022);
        server->setResponse("/f", Response::ok("fresh"));
        const QString created = dir->filePath("created.bin");
        QVERIFY(run(Request::makeFile(server->url("/f"), created)));
        QCOMPARE(fileSinkModeOf(created), mode_t(0644));

        const QString existing = dir->filePath("private.bin");
        QVERIFY(TestFiles::write(existing, "old", 0600));
        QVERIFY(run(Request::makeFile(server->url("/f"), existing)));
        ::umask(oldMask);
        QCOMPARE(TestFiles::read(existing), QByteArray("fresh"));
        QCOMPARE(fileSinkModeOf(existing), mode_t(0600));
    }

    void localCopyOnError()
    {
        const QString target = dir->filePath("keep.bin");
        QVERIFY(TestFiles::write(target, "old"));
        server->setResponse("/f", Response::withStatus(503));
        auto request = Request::makeFile(server->url("/f"), target, Request::UseLocalCopyOnError);
        QVERIFY(run(request));
        QCOMPARE(TestFiles::read(target), QByteArray("old"));
    }

    // The body is hashed and written off the thread that runs the transfer,
    // which only hands the chunks over; the checks still decide the outcome.
    void bodyIsWrittenOffTheRequestThread_data()
    {
        QTest::addColumn<QString>("expectedSha1");
        QTest::addColumn<bool>("ok");
        const QByteArray body = QByteArray("0123456789").repeated(300000);
        QTest::newRow("matching checksum")
            << QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha1).toHex()) << true;
        QTest::newRow("wrong checksum") << QString(40, 'a') << false;
    }
    void bodyIsWrittenOffTheRequestThread()
    {
        QFETCH(QString, expectedSha1);
        QFETCH(bool, ok);
        const QByteArray body = QByteArray("0123456789").repeated(300000);
        server->setResponse("/f", Response::ok(body));
        const QString target = dir->filePath("off/thread.bin");
        QVERIFY(QDir().mkpath(dir->filePath("off")));
        QVERIFY(TestFiles::write(target, "old"));
        auto request = Request::makeFile(server->url("/f"), target);
        auto* watcher = new WatchingValidator;
        request->addValidator(watcher);
        request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha1, expectedSha1));
        QCOMPARE(run(request), ok);
        QCOMPARE(watcher->bytes(), body.size());
        QVERIFY(!watcher->threads().isEmpty());
        QVERIFY(!watcher->threads().contains(QThread::currentThread()));
        QCOMPARE(TestFiles::read(target), ok ? body : QByteArray("old"));
        QCOMPARE(QDir(dir->filePath("off")).entryList(QDir::Files | QDir::Hidden), QStringList{ "thread.bin" });
    }

    // A validator that judges the body alone gives its verdict on the writer,
    // which commits right after; one that needs the reply judges on the
    // request's thread. Either way the verdict decides the outcome.
    void verdictComesFromTheWriter_data()
    {
        QTest::addColumn<QString>("judges");
        QTest::addColumn<bool>("accept");
        QTest::newRow("body alone, accepted") << "body alone" << true;
        QTest::newRow("body alone, rejected") << "body alone" << false;
        QTest::newRow("needs the reply, accepted") << "needs the reply" << true;
        QTest::newRow("needs the reply, rejected") << "needs the reply" << false;
    }
    void verdictComesFromTheWriter()
    {
        QFETCH(QString, judges);
        QFETCH(bool, accept);
        const bool bodyAlone = judges == "body alone";
        server->setResponse("/f", Response::ok("new content"));
        const QString target = dir->filePath("judged/file.bin");
        QVERIFY(QDir().mkpath(dir->filePath("judged")));
        QVERIFY(TestFiles::write(target, "old"));
        auto request = Request::makeFile(server->url("/f"), target);
        auto* judge = new JudgingValidator(bodyAlone, accept);
        request->addValidator(judge);
        QCOMPARE(run(request), accept);
        QVERIFY(judge->verdictThread());
        QCOMPARE(judge->verdictThread() == QThread::currentThread(), !bodyAlone);
        QCOMPARE(request->failReason(), accept ? QString() : QStringLiteral("Rejected by the test"));
        QCOMPARE(TestFiles::read(target), accept ? QByteArray("new content") : QByteArray("old"));
        QCOMPARE(QDir(dir->filePath("judged")).entryList(QDir::Files | QDir::Hidden), QStringList{ "file.bin" });
    }

    // A reply that has ended while its body is still being written finishes
    // only once the writing is done; aborted then, nothing is committed.
    void requestWaitsForTheWriter_data()
    {
        QTest::addColumn<bool>("abortWhileWriting");
        QTest::newRow("writing ends") << false;
        QTest::newRow("aborted while writing") << true;
    }
    void requestWaitsForTheWriter()
    {
        QFETCH(bool, abortWhileWriting);
        const QByteArray body = QByteArray("abcdefgh").repeated(4096);
        server->setResponse("/f", Response::ok(body));
        const QString target = dir->filePath("slow/file.bin");
        QVERIFY(QDir().mkpath(dir->filePath("slow")));
        QVERIFY(TestFiles::write(target, "old"));
        QSemaphore gate;
        auto request = Request::makeFile(server->url("/f"), target);
        auto* watcher = new WatchingValidator(&gate);
        request->addValidator(watcher);
        request->setNetwork(nam);
        QSignalSpy finished(request.get(), &Task::finished);
        QSignalSpy aborted(request.get(), &Task::aborted);
        // The writer is held until the whole reply has arrived and the
        // request has seen its end (the queued call runs after that).
        bool released = false;
        QObject::connect(nam, &QNetworkAccessManager::finished, request.get(), [&](QNetworkReply*) {
            QMetaObject::invokeMethod(
                request.get(),
                [&] {
                    released = finished.isEmpty();
                    gate.release(1 << 20);
                    if (abortWhileWriting)
                        request->abort();
                },
                Qt::QueuedConnection);
        });
        request->start();
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 30000);
        QVERIFY(released);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(aborted.size(), abortWhileWriting ? 1 : 0);
        QCOMPARE(request->wasSuccessful(), !abortWhileWriting);
        QCOMPARE(TestFiles::read(target), abortWhileWriting ? QByteArray("old") : body);
        // Whatever the writer still held is dropped with the temporary file.
        QTRY_COMPARE(QDir(dir->filePath("slow")).entryList(QDir::Files | QDir::Hidden), QStringList{ "file.bin" });
    }

    // A file's work waits for a busy writer instead of waking another, until
    // more than two files wait for it: waking one costs the request's thread
    // a system call and takes a core from the transfers.
    void fewFilesWaitForABusyWriter_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("doneWhileHeld");
        QTest::newRow("one waits") << 1 << false;
        QTest::newRow("two wait") << 2 << false;
        QTest::newRow("a third wakes another writer") << 3 << true;
    }
    void fewFilesWaitForABusyWriter()
    {
        QFETCH(int, files);
        QFETCH(bool, doneWhileHeld);
        server->setResponse("/block", Response::ok(QByteArray(1000, 'b')));
        server->setResponse("/small", Response::ok("small"));
        QSemaphore gate;
        QSemaphore entered;
        auto blocker = Request::makeFile(server->url("/block"), dir->filePath("block.bin"));
        blocker->addValidator(new WatchingValidator(&gate, &entered));
        blocker->setNetwork(nam);
        blocker->start();
        QTRY_VERIFY_WITH_TIMEOUT(entered.available() >= 1, 30000);

        QList<Request::Ptr> requests;
        QList<std::shared_ptr<QSignalSpy>> spies;
        int answered = 0;
        QObject::connect(nam, &QNetworkAccessManager::finished, this, [&](QNetworkReply* reply) {
            if (reply->url().path() == "/small")
                QMetaObject::invokeMethod(this, [&] { ++answered; }, Qt::QueuedConnection);
        });
        for (int i = 0; i < files; ++i) {
            auto request = Request::makeFile(server->url("/small"), dir->filePath(QStringLiteral("small%1.bin").arg(i)));
            request->setNetwork(nam);
            spies.append(std::make_shared<QSignalSpy>(request.get(), &Task::finished));
            requests.append(request);
            request->start();
        }
        QTRY_COMPARE_WITH_TIMEOUT(answered, files, 30000);
        if (doneWhileHeld) {
            for (const auto& spy : spies)
                QTRY_VERIFY_WITH_TIMEOUT(!spy->isEmpty(), 30000);
        } else {
            QTest::qWait(50);
            for (int i = 0; i < files; ++i) {
                QVERIFY(spies[i]->isEmpty());
                QVERIFY(!QFileInfo::exists(dir->filePath(QStringLiteral("small%1.bin").arg(i))));
            }
        }
        gate.release(1 << 20);
        QTRY_VERIFY_WITH_TIMEOUT(blocker->isFinished(), 30000);
        for (int i = 0; i < files; ++i) {
            QTRY_VERIFY_WITH_TIMEOUT(!spies[i]->isEmpty(), 30000);
            QVERIFY(requests[i]->wasSuccessful());
            QCOMPARE(TestFiles::read(dir->filePath(QStringLiteral("small%1.bin").arg(i))), QByteArray("small"));
        }
    }

    // Making the temporary file and renaming it over the target are the
    // writer's too: with every writer held, a finished reply leaves the
    // request waiting and the folder untouched, and nothing happens on the
    // request's thread until a writer is free again.
    void fileWorkWaitsForAWriter()
    {
        server->setResponse("/block", Response::ok(QByteArray(1000, 'b')));
        server->setResponse("/empty", Response::ok(QByteArray()));
        QSemaphore gate;
        QSemaphore entered;
        const int writers = qBound(2, QThread::idealThreadCount(), 6);
        QList<Request::Ptr> blockers;
        // A writer is added only for a backlog of a few jobs each: enough
        // blockers that every writer starts and is held.
        for (int i = 0; i < 3 * writers; ++i) {
            auto blocker = Request::makeFile(server->url("/block"), dir->filePath(QStringLiteral("block%1.bin").arg(i)));
            blocker->addValidator(new WatchingValidator(&gate, &entered));
            blocker->setNetwork(nam);
            blocker->start();
            blockers.append(blocker);
        }
        QTRY_VERIFY_WITH_TIMEOUT(entered.available() >= writers, 30000);

        const QString target = dir->filePath("held/file.bin");
        QVERIFY(QDir().mkpath(dir->filePath("held")));
        QVERIFY(TestFiles::write(target, "old"));
        auto request = Request::makeFile(server->url("/empty"), target);
        request->setNetwork(nam);
        QSignalSpy finished(request.get(), &Task::finished);
        bool seen = false;
        QObject::connect(nam, &QNetworkAccessManager::finished, request.get(), [&](QNetworkReply* reply) {
            if (reply->url().path() == "/empty")
                QMetaObject::invokeMethod(request.get(), [&] { seen = true; }, Qt::QueuedConnection);
        });
        request->start();
        QTRY_VERIFY_WITH_TIMEOUT(seen, 30000);
        QVERIFY(finished.isEmpty());
        QCOMPARE(TestFiles::read(target), QByteArray("old"));
        QCOMPARE(QDir(dir->filePath("held")).entryList(QDir::Files | QDir::Hidden), QStringList{ "file.bin" });

        gate.release(1 << 20);
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 30000);
        QVERIFY(request->wasSuccessful());
        QCOMPARE(TestFiles::read(target), QByteArray());
        QCOMPARE(QDir(dir->filePath("held")).entryList(QDir::Files | QDir::Hidden), QStringList{ "file.bin" });
        for (const auto& blocker : blockers)
            QTRY_VERIFY_WITH_TIMEOUT(blocker->isFinished(), 30000);
    }

    // A large body streams to disk through the hash. The 1 GiB case and its
    // memory figure, over both HTTP versions, are the network benchmark's.
    void largeBodyStreams()
    {
        const qint64 size = 64ll << 20;
        QCryptographicHash expected(QCryptographicHash::Sha1);
        {
            // The pattern repeats every 251 bytes; hash it in slices of one block.
            const qsizetype step = 1 << 20;
            QByteArray block(step + 251, Qt::Uninitialized);
            for (qsizetype i = 0; i < block.size(); ++i)
                block[i] = TestHttpServer::patternByte(i);
            for (qint64 done = 0; done < size; done += step)
                expected.addData(QByteArrayView(block).sliced(done % 251, std::min<qint64>(step, size - done)));
        }
        server->setResponse("/big", Response::streamed(size));
        const QString target = dir->filePath("big.bin");
        auto request = Request::makeFile(server->url("/big"), target);
        request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha1, QString::fromLatin1(expected.result().toHex())));
        const long before = peakResidentKiB();
        QVERIFY(run(request));
        const long grown = peakResidentKiB() - before;
        QCOMPARE(QFileInfo(target).size(), size);
        QVERIFY2(grown < 64 * 1024, qPrintable(QString("peak resident grew by %1 KiB").arg(grown)));
    }
};

QTEST_GUILESS_MAIN(FileSinkTest)
#include "FileSinkTest.moc"
