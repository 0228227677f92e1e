#include "CountingNetwork.h"
#include "EventCount.h"
#include "FullDisk.h"
#include "RecordingJobFailurePrompt.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "TestHttpServer.h"

#include "net/ByteArraySink.h"
#include "net/ChecksumValidator.h"
#include "net/Environment.h"
#include "net/JobFailurePrompt.h"
#include "net/NetJob.h"
#include "net/SizeValidator.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <optional>

using Net::Request;
using Response = TestHttpServer::Response;

namespace {
Response withRetryAfter(int status, const QByteArray& retryAfter)
{
    auto r = Response::withStatus(status, "slow down");
    if (!retryAfter.isEmpty())
        r.headers.append({ "Retry-After", retryAfter });
    return r;
}

// Debug lines seen by the message handler, by category.
QHash<QString, int> g_debugLines;
void countDebugLines(QtMsgType type, const QMessageLogContext& context, const QString&)
{
    if (type == QtDebugMsg)
        ++g_debugLines[QString::fromLatin1(context.category)];
}

// Runs the job while the disk is full; its failure's reason (empty when it
// did not fail).
QString failedOnAFullDisk(NetJob& job)
{
    QSignalSpy failed(&job, &Task::failed);
    FullDisk full;
    if (!full.active())
        return {};
    job.start();
    if (failed.isEmpty() && !failed.wait(15000))
        return {};
    return failed.first().first().toString();
}

int debugLinesOfJob(QNetworkAccessManager* nam, TestHttpServer& server, int requests)
{
    g_debugLines.clear();
    const auto previous = qInstallMessageHandler(countDebugLines);
    NetJob job("quiet", nam);
    for (int i = 0; i < requests; ++i)
        job.addNetAction(Request::makeByteArray(server.url(QString("/q%1").arg(i))).first);
    QSignalSpy ok(&job, &Task::succeeded);
    job.start();
    ok.wait(10000);
    qInstallMessageHandler(previous);
    int lines = 0;
    for (auto it = g_debugLines.cbegin(); it != g_debugLines.cend(); ++it)
        lines += it.value();
    return ok.isEmpty() ? -1 : lines;
}

// A sink that commits on a writer of its own, held until the test lets each
// commit end.
struct HeldCommits {
    QList<std::function<void(std::expected<void, QString>)>> pending;
};

class HeldCommitSink : public Net::ByteArraySink {
public:
    explicit HeldCommitSink(HeldCommits& held) : m_held(held) {}
    void finalizeLater(QNetworkReply& reply, QObject*, std::function<void(std::expected<void, QString>)> then) override
    {
        auto done = finalize(reply);
        m_held.pending.append([then = std::move(then), done](std::expected<void, QString> late) {
            then(late ? done : late);
        });
    }

private:
    HeldCommits& m_held;
};

// Tells, as a reply's end reaches it, that it did; commits at once or when
// the test lets it.
class NotingSink : public HeldCommitSink {
public:
    NotingSink(HeldCommits& held, bool holdCommit, std::function<void()> note)
        : HeldCommitSink(held), m_holdCommit(holdCommit), m_note(std::move(note))
    {}
    void finalizeLater(QNetworkReply& reply, QObject* context,
                       std::function<void(std::expected<void, QString>)> then) override
    {
        m_note();
        if (m_holdCommit)
            HeldCommitSink::finalizeLater(reply, context, std::move(then));
        else
            then(finalize(reply));
    }

private:
    bool m_holdCommit;
    std::function<void()> m_note;
};

// Refuses every body for what it holds, as a parser would.
struct RefusingValidator : Net::Validator {
    void init(QNetworkRequest&) override {}
    void write(QByteArray&) override {}
    void abort() override {}
    std::expected<void, QString> validate(QNetworkReply&) override { return std::unexpected(QStringLiteral("not a pack")); }
};

Response cutConnection()
{
    auto r = Response::streamed(1000);
    r.cutAfter = 0;
    return r;
}
}  // namespace

class NetJobTest : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> net;
    TestHttpServer* server = nullptr;
    QNetworkAccessManager* nam = nullptr;
    TestEnv* env = nullptr;

    // Three requests of one body through the job, to its end.
    bool runThree(NetJob& job, const QByteArray& body)
    {
        server->setResponse("/three", Response::ok(body));
        for (int i = 0; i < 3; ++i)
            job.addNetAction(Request::makeByteArray(server->url("/three")).first);
        QSignalSpy ok(&job, &Task::succeeded);
        job.start();
        return ok.wait(30000);
    }

private slots:
    void init()
    {
        net = std::make_unique<NetFixture>();
        QVERIFY(net->listening());
        server = &net->server;
        nam = &net->nam;
        env = &net->env;
        env->retryLimit = 2;
    }
    void cleanup()
    {
        Net::JobFailurePrompt::install(nullptr);
        net.reset();
    }

    void emptyJobSucceeds()
    {
        NetJob job("empty", nam);
        QSignalSpy ok(&job, &Task::succeeded);
        job.start();
        QVERIFY(ok.wait(5000));
    }

    void limitsFromEnvironment_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("expected");
        QTest::newRow("setting") << 3 << -1 << 3;
        QTest::newRow("explicit") << 3 << 1 << 1;
        QTest::newRow("zero setting") << 0 << -1 << 6;
    }
    void limitsFromEnvironment()
    {
        QFETCH(int, setting);
        QFETCH(int, given);
        QFETCH(int, expected);
        env->concurrent = setting;
        NetJob job("limits", nam, given);
        QCOMPARE(job.concurrencyLimitForTests(), expected);
        QCOMPARE(job.retryLimit(), env->retryLimit);
    }

    void retries_data()
    {
        QTest::addColumn<int>("retryLimit");
        QTest::addColumn<bool>("notFound");
        QTest::addColumn<int>("attempts");
        QTest::newRow("404 once") << 2 << true << 1;
        QTest::newRow("cut, limit 2") << 2 << false << 3;
        QTest::newRow("cut, limit 3") << 3 << false << 4;
        QTest::newRow("cut, limit 0") << 0 << false << 1;
    }
    void retries()
    {
        QFETCH(int, retryLimit);
        QFETCH(bool, notFound);
        QFETCH(int, attempts);
        env->retryLimit = retryLimit;
        server->setResponse("/bad", notFound ? Response::withStatus(404) : cutConnection());
        server->setResponse("/good", Response::ok("fine"));
        CountingNetwork network;
        NetJob job("retries", &network);
        job.addNetAction(Request::makeByteArray(server->url("/bad")).first);
        job.addNetAction(Request::makeByteArray(server->url("/good")).first);
        QSignalSpy failed(&job, &Task::failed);
        job.start();
        QVERIFY(failed.wait(15000));
        QCOMPARE(network.made.value("/bad"), attempts);
        QCOMPARE(network.made.value("/good"), 1);
        QVERIFY(server->requestCount("/bad") >= attempts);
        QCOMPARE(job.getFailedFiles(), QStringList{ server->url("/bad").toString() });
    }

    // Every request of a job waits as long as the server asks on 429 and 503
    // (at most a minute) before it is tried again; the wait is skipped here by
    // restarting the job's timer at zero once its interval has been checked.
    void retryAfterIsHonoured_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("retryAfter");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("waitMs");
        QTest::newRow("429, seconds, bytes") << 429 << QByteArray("30") << "bytes" << 30000;
        QTest::newRow("503, seconds, file") << 503 << QByteArray("7") << "file" << 7000;
        QTest::newRow("429, above a minute") << 429 << QByteArray("3600") << "file" << 60000;
        QTest::newRow("503, date") << 503
                                   << QDateTime::currentDateTimeUtc().addSecs(45).toString("ddd, dd MMM yyyy HH:mm:ss 'GMT'").toLatin1()
                                   << "bytes" << 45000;
    }
    void retryAfterIsHonoured()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, retryAfter);
        QFETCH(QString, kind);
        QFETCH(int, waitMs);
        int calls = 0;
        server->setHandler([&](const TestHttpServer::Request&) {
            return ++calls == 1 ? withRetryAfter(status, retryAfter) : Response::ok("at last");
        });
        QTemporaryDir folder;
        const QString target = folder.filePath("mod.jar");
        NetJob job("waits", nam);
        job.addNetAction(kind == "file" ? Request::makeFile(server->url("/x"), target) : Request::makeByteArray(server->url("/x")).first);
        auto* timer = job.findChild<QTimer*>("retryWaitTimer");
        QVERIFY(timer);
        QSignalSpy finished(&job, &Task::finished);
        job.start();
        QTRY_VERIFY_WITH_TIMEOUT(timer->isActive(), 10000);
        // A date is turned into seconds from now: allow for the time the test took.
        QVERIFY2(timer->interval() <= waitMs && timer->interval() >= waitMs - 5000, qPrintable(QString::number(timer->interval())));
        QCOMPARE(server->requests().size(), 1);
        QVERIFY(finished.isEmpty());
        QCOMPARE(job.getStatus().startsWith("The server asked to wait"), true);
        timer->start(0);
        QVERIFY(finished.wait(10000));
        QVERIFY(job.wasSuccessful());
        QCOMPARE(server->requests().size(), 2);
        if (kind == "file")
            QCOMPARE(TestFiles::read(target), QByteArray("at last"));
    }

    // The waits count against the job's retry limit: three answers of 429
    // end a job of limit 2, after a wait before each further try.
    void rateLimitedJobGivesUpAtItsLimit()
    {
        env->retryLimit = 2;
        server->setResponse("/x", withRetryAfter(429, "1"));
        NetJob job("limited", nam);
        job.setAskRetry(false);
        job.addNetAction(Request::makeByteArray(server->url("/x")).first);
        auto* timer = job.findChild<QTimer*>("retryWaitTimer");
        QVERIFY(timer);
        QSignalSpy failed(&job, &Task::failed);
        job.start();
        for (int attempt = 1; attempt <= 2; ++attempt) {
            QTRY_VERIFY_WITH_TIMEOUT(timer->isActive(), 10000);
            QCOMPARE(timer->interval(), 1000);
            QCOMPARE(server->requests().size(), attempt);
            timer->start(0);
            QTRY_COMPARE_WITH_TIMEOUT(server->requests().size(), attempt + 1, 10000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
        QCOMPARE(server->requests().size(), 3);
        QVERIFY(!timer->isActive());
    }

    void abortDuringRetryWait()
    {
        server->setResponse("/x", withRetryAfter(503, "30"));
        NetJob job("abort wait", nam);
        job.addNetAction(Request::makeByteArray(server->url("/x")).first);
        auto* timer = job.findChild<QTimer*>("retryWaitTimer");
        QSignalSpy aborted(&job, &Task::aborted);
        job.start();
        QTRY_VERIFY_WITH_TIMEOUT(timer->isActive(), 10000);
        QVERIFY(job.abort());
        QCOMPARE(aborted.size(), 1);
        QVERIFY(!timer->isActive());
        QCOMPARE(server->requests().size(), 1);
    }

    // Answers that refuse the request itself are final; a time-out (408), a
    // rate limit without a wait and server errors are tried again at once.
    void whichAnswersAreRetried_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("attempts");
        QTest::newRow("400 bad request") << 400 << 1;
        QTest::newRow("401 unauthorized") << 401 << 1;
        QTest::newRow("403 forbidden") << 403 << 1;
        QTest::newRow("404 not found") << 404 << 1;
        QTest::newRow("410 gone") << 410 << 1;
        QTest::newRow("408 request time-out") << 408 << 3;
        QTest::newRow("429 without a wait") << 429 << 3;
        QTest::newRow("500 server error") << 500 << 3;
        QTest::newRow("503 without a wait") << 503 << 3;
    }
    void whichAnswersAreRetried()
    {
        QFETCH(int, status);
        QFETCH(int, attempts);
        env->retryLimit = 2;
        server->setResponse("/x", Response::withStatus(status, "no"));
        NetJob job("statuses", nam);
        job.setAskRetry(false);
        job.addNetAction(Request::makeByteArray(server->url("/x")).first);
        QSignalSpy failed(&job, &Task::failed);
        job.start();
        QVERIFY(failed.wait(10000));
        QCOMPARE(server->requestCount("/x"), attempts);
    }

    // A job of many requests writes no debug line per request unless the
    // request category is turned on: the job's own lines stay the same for
    // one request and for thirty.
    void requestLinesOnlyWhenEnabled()
    {
        server->setHandler([](const TestHttpServer::Request&) { return Response::ok("x"); });
        const int one = debugLinesOfJob(nam, *server, 1);
        const int many = debugLinesOfJob(nam, *server, 30);
        QVERIFY(one >= 0);
        QCOMPARE(many, one);

        QLoggingCategory::setFilterRules(QStringLiteral("launcher.task.net.download.debug=true"));
        const int enabled = debugLinesOfJob(nam, *server, 30);
        QLoggingCategory::setFilterRules(QString());
        QVERIFY2(g_debugLines.value("launcher.task.net.download") >= 30, qPrintable(QString::number(enabled)));
    }

    void retryQuestion()
    {
        RecordingJobFailurePrompt prompt;
        Net::JobFailurePrompt::install(&prompt);
        env->retryLimit = 1;
        int calls = 0;
        server->setHandler([&](const TestHttpServer::Request& r) {
            if (r.path == "/flaky")
                return ++calls <= 2 ? cutConnection() : Response::ok("now");
            return Response::ok("fine");
        });
        NetJob job("flaky job", nam);
        job.addNetAction(Request::makeByteArray(server->url("/flaky")).first);
        job.addNetAction(Request::makeByteArray(server->url("/other")).first);
        QSignalSpy finished(&job, &Task::finished);
        job.start();
        QTRY_COMPARE_WITH_TIMEOUT(prompt.reports.size(), 1, 15000);
        QVERIFY(job.isRunning());
        const auto report = prompt.reports.first();
        QCOMPARE(report.jobName, QString("flaky job"));
        QCOMPARE(report.attempts, 2);
        QCOMPARE(report.requests, 2);
        QCOMPARE(report.failed, 1);
        QCOMPARE(report.failures.first().url, server->url("/flaky"));
        prompt.pending(true);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
        QVERIFY(job.wasSuccessful());
        QCOMPARE(server->requestCount("/flaky"), 3);
        QCOMPARE(server->requestCount("/other"), 1);
    }

    // A body its check refuses would come again as it was, and an upload
    // asks the server to act: neither is sent again on its own, nor does the
    // job ask to; the reason names the file. A plain download answered 500
    // is tried again and then asked about, with its own reason.
    void onlyWhatCanSucceedIsRetried_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<QString>("reason");
        QTest::newRow("wrong checksum") << "checksum" << 1
                                        << "The download of x failed its check: Checksum mismatch: expected "
                                               + QString(40, '0') + ", got 02083f4579e08a612425c0c1a17ee47add783b94";
        QTest::newRow("wrong size") << "size" << 1
                                    << "The download of mod.jar failed its check: The file is 4 bytes, not the 5 bytes declared for it";
        // Its own reason says what was wrong with it.
        QTest::newRow("content refused") << "content" << 1 << "not a pack";
        QTest::newRow("body past its bound") << "too large" << 1
                                             << "The server's answer is larger than 1.00 KiB; the transfer was stopped.";
        QTest::newRow("POST answered 500") << "POST" << 1 << QString();
        QTest::newRow("PUT answered 500") << "PUT" << 1 << QString();
        QTest::newRow("DELETE answered 500") << "DELETE" << 1 << QString();
        // A rate limit says the server did not act on it.
        QTest::newRow("POST answered 429") << "POST 429" << 3 << QString();
        QTest::newRow("GET answered 500") << "GET" << 3 << QString();
    }
    void onlyWhatCanSucceedIsRetried()
    {
        QFETCH(QString, kind);
        QFETCH(int, attempts);
        QFETCH(QString, reason);
        RecordingJobFailurePrompt prompt;
        Net::JobFailurePrompt::install(&prompt);
        env->retryLimit = 2;
        const bool isCheck = kind == "checksum" || kind == "size" || kind == "content" || kind == "too large";
        server->setResponse("/x", kind == "too large"     ? Response::ok(QByteArray(2048, 'x'))
                                  : isCheck               ? Response::ok("body")
                                  : kind == "POST 429" ? Response::withStatus(429, "later")
                                                       : Response::withStatus(500, "no"));
        QTemporaryDir folder;
        Request::Ptr request;
        if (kind == "checksum") {
            request = Request::makeByteArray(server->url("/x")).first;
            request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha1, QString(40, '0')));
        } else if (kind == "content") {
            request = Request::makeByteArray(server->url("/x")).first;
            request->addValidator(new RefusingValidator);
        } else if (kind == "too large") {
            env->bodyLimit = 1024;
            request = Request::makeByteArray(server->url("/x")).first;
        } else if (kind == "size") {
            request = Request::makeFile(server->url("/x"), folder.filePath("mod.jar"));
            request->addValidator(new Net::SizeValidator(5));
        } else {
            const auto method = kind.startsWith("POST") ? Net::Method::POST : kind == "PUT" ? Net::Method::PUT
                                : kind == "DELETE"                 ? Net::Method::DELETE
                                                                   : Net::Method::GET;
            request = Request::make({ method, server->url("/x"), QByteArray("{}") });
            request->setSink(std::make_unique<Net::ByteArraySink>());
        }
        NetJob job("checked", nam);
        job.addNetAction(request);
        QSignalSpy failed(&job, &Task::failed);
        job.start();
        if (kind == "GET") {
            QTRY_COMPARE_WITH_TIMEOUT(prompt.reports.size(), 1, 15000);
            QCOMPARE(prompt.reports.first().failures.first().error, request->failReason());
            prompt.pending(false);
        }
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 15000);
        QCOMPARE(server->requestCount("/x"), attempts);
        QCOMPARE(prompt.reports.size(), kind == "GET" ? 1 : 0);
        if (!reason.isEmpty())
            QCOMPARE(failed.first().first().toString(), reason);
        if (kind == "size")
            QVERIFY(!QFileInfo::exists(folder.filePath("mod.jar")));
    }

    // A full disk is no network error: the download fails on its first try,
    // says the disk is full, asks nothing, and the old file stays.
    void fullDiskFailsAtOnceAndSaysSo_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<int>("bodySize");
        QTest::newRow("new file") << QByteArray() << 1000;
        QTest::newRow("over a file") << QByteArray("old jar") << 1000;
        QTest::newRow("body in many chunks") << QByteArray("old jar") << (3 << 20);
    }

    void fullDiskFailsAtOnceAndSaysSo()
    {
        QFETCH(QByteArray, old);
        QFETCH(int, bodySize);
        RecordingJobFailurePrompt prompt;
        Net::JobFailurePrompt::install(&prompt);
        env->retryLimit = 2;
        server->setResponse("/mod.jar", Response::ok(QByteArray(bodySize, 'j')));
        QTemporaryDir folder;
        const QString target = folder.filePath("mod.jar");
        if (!old.isEmpty())
            QVERIFY(TestFiles::write(target, old));
        NetJob job("mods", nam);
        job.addNetAction(Request::makeFile(server->url("/mod.jar"), target));
        const QString reason = failedOnAFullDisk(job);
        QVERIFY2(reason.startsWith("The disk is full: "), qPrintable(reason));
        QVERIFY2(reason.contains(target), qPrintable(reason));
        QCOMPARE(server->requestCount("/mod.jar"), 1);
        QCOMPARE(prompt.reports.size(), 0);
        QCOMPARE(QFileInfo::exists(target), !old.isEmpty());
        if (!old.isEmpty())
            QCOMPARE(TestFiles::read(target), old);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), old.isEmpty() ? 0 : 1);
    }

    // Once one file found the disk full, the files still queued are not
    // fetched: they could not be saved either.
    void fullDiskStopsTheQueue()
    {
        env->concurrent = 1;
        server->setResponse("/f", Response::ok(QByteArray(1000, 'f')));
        QTemporaryDir folder;
        NetJob job("mods", nam);
        job.setAskRetry(false);
        for (int i = 0; i < 10; ++i)
            job.addNetAction(Request::makeFile(server->url("/f"), folder.filePath(QString("mod%1.jar").arg(i))));
        const QString reason = failedOnAFullDisk(job);
        QVERIFY2(reason.startsWith("The disk is full: " + folder.filePath("mod")), qPrintable(reason));
        // A transfer that ended gives its slot to the next one while its file
        // is still being saved (up to four such), so up to five may be under
        // way when the first failure comes; none is taken after it.
        QVERIFY2(server->requestCount("/f") <= 5, qPrintable(QString::number(server->requestCount("/f"))));
    }

    // Between a request failing on a full disk and the job's own refill, a
    // slot freed by another request's end must not start another file.
    void fullDiskStopsTheRefill()
    {
        env->concurrent = 1;
        server->setResponse("/first", Response::ok(QByteArray(1000, 'f')));
        auto stalled = Response::ok("never");
        stalled.stall = true;
        server->setResponse("/stalled", stalled);
        server->setResponse("/next", Response::ok(QByteArray(1000, 'n')));
        QTemporaryDir folder;
        NetJob job("mods", nam);
        job.setAskRetry(false);
        auto first = Request::makeFile(server->url("/first"), folder.filePath("first.jar"));
        auto transferring = Request::makeFile(server->url("/stalled"), folder.filePath("stalled.jar"));
        auto next = Request::makeFile(server->url("/next"), folder.filePath("next.jar"));
        for (const auto& request : { first, transferring, next })
            job.addNetAction(request);
        bool nextStarted = false;
        connect(next.get(), &Task::started, this, [&] { nextStarted = true; });
        bool slotFreed = false;
        // Once the job has taken the failure in, the stalled transfer is
        // stopped, which frees the only slot.
        connect(first.get(), &Task::failed, this, [&] {
            QVERIFY(transferring->isRunning());
            connect(transferring.get(), &Task::aborted, this, [&] { slotFreed = true; });
            transferring->abort();
        });
        FullDisk full;
        QVERIFY(full.active());
        job.start();
        QTRY_VERIFY_WITH_TIMEOUT(slotFreed, 15000);
        // The job's own refill, queued meanwhile.
        QCoreApplication::processEvents();
        QVERIFY(!nextStarted);
        job.abort();
    }

    // A server that never answers: the last reason says how often it was tried.
    void silentServerSaysHowOftenItWasTried()
    {
        env->retryLimit = 2;
        env->timeoutSeconds = 1;
        auto silent = Response::ok("never");
        silent.stall = true;
        server->setResponse("/silent", silent);
        NetJob job("silent", nam);
        job.setAskRetry(false);
        job.addNetAction(Request::makeByteArray(server->url("/silent")).first);
        QSignalSpy failed(&job, &Task::failed);
        job.start();
        QVERIFY(failed.wait(30000));
        QCOMPARE(failed.first().first().toString(),
                 QStringLiteral("The transfer of silent was stopped: 127.0.0.1:%1 sent nothing for 1 second(s). It was tried 3 time(s).")
                     .arg(server->port()));
    }

    void noQuestionWhenRefused()
    {
        RecordingJobFailurePrompt prompt;
        Net::JobFailurePrompt::install(&prompt);
        env->retryLimit = 0;
        server->setResponse("/bad", Response::withStatus(500));
        NetJob job("refused", nam);
        job.addNetAction(Request::makeByteArray(server->url("/bad")).first);
        job.setAskRetry(false);
        QSignalSpy failed(&job, &Task::failed);
        job.start();
        QVERIFY(failed.wait(10000));
        QVERIFY(prompt.reports.isEmpty());
    }

    // Why no server answered is told only when none did: a closed port gives
    // the refusal; a server that answered with an error gives nothing.
    void unreachableCause_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause");
        QTest::newRow("closed port") << "closed" << "connection refused";
        QTest::newRow("server error") << "500" << "";
        QTest::newRow("answered and refused together") << "both" << "";
        // Took the request and sent nothing until the time-out: slow, not gone.
        QTest::newRow("silent server") << "silent" << "";
    }
    void unreachableCause()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        env->retryLimit = 0;
        server->setResponse("/bad", Response::withStatus(500));
        TestHttpServer gone;
        QVERIFY(gone.listen());
        const QUrl closed = gone.url("/x");
        gone.close();
        NetJob job("reach", nam);
        job.setAskRetry(false);
        if (kind == "silent") {
            env->timeoutSeconds = 1;
            auto silent = Response::ok("never");
            silent.stall = true;
            server->setResponse("/silent", silent);
            job.addNetAction(Request::makeByteArray(server->url("/silent")).first);
        } else {
            if (kind != "500")
                job.addNetAction(Request::makeByteArray(closed).first);
            if (kind != "closed")
                job.addNetAction(Request::makeByteArray(server->url("/bad")).first);
        }
        QSignalSpy failed(&job, &Task::failed);
        job.start();
        QVERIFY(failed.wait(10000));
        QCOMPARE(job.unreachableCause(), cause);
    }

    void abortQueued()
    {
        NetJob job("abort", nam);
        job.addNetAction(Request::makeByteArray(server->url("/a")).first);
        job.addNetAction(Request::makeByteArray(server->url("/b")).first);
        QSignalSpy aborted(&job, &Task::aborted);
        job.start();  // actions start only in a later turn of the event loop
        QVERIFY(job.abort());
        QCOMPARE(aborted.size(), 1);
        QCOMPARE(job.getFailedActions().size(), 2);
        // The turn in which they would have started has passed: none runs.
        QCoreApplication::sendPostedEvents();
        for (auto* action : job.getFailedActions())
            QVERIFY(!action->isRunning());
        QCOMPARE(server->requests().size(), 0);
    }

    void statusText()
    {
        NetJob job("status", nam, 2);
        QSignalSpy progress(&job, &Task::progress);
        QVERIFY(runThree(job, "1"));
        QCOMPARE(job.getStatus(), QString("Executing 0 task(s) (3 out of 3 are done)"));
        QCOMPARE(progress.last().at(0).toLongLong(), 3);
        QCOMPARE(progress.last().at(1).toLongLong(), 3);
    }

    // A job's progress is its counts of requests: told when they change, not
    // again for each start or progress step of a request (a pack's progress
    // window gets every one).
    void progressToldOncePerChange()
    {
        NetJob job("progress", nam);
        QSignalSpy progress(&job, &Task::progress);
        QVERIFY(runThree(job, QByteArray(100 * 1024, 'f')));
        QList<std::pair<qint64, qint64>> told;
        for (const auto& step : std::as_const(progress))
            told.append({ step.at(0).toLongLong(), step.at(1).toLongLong() });
        for (qsizetype i = 1; i < told.size(); ++i)
            QVERIFY2(told[i] != told[i - 1], qPrintable(QString("%1 of %2 told twice").arg(told[i].first).arg(told[i].second)));
        QCOMPARE(told.first(), std::make_pair(qint64(0), qint64(3)));
        QCOMPARE(told.last(), std::make_pair(qint64(3), qint64(3)));
    }

    // A translation may put the counts in another order, or not hold the
    // three markers at all; either reads as QString::arg would read it.
    void translatedStatusText_data()
    {
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("status");
        QTest::newRow("other order") << "%3 / %2 (%1)" << "3 / 3 (0)";
        // QString::arg fills the three lowest markers.
        QTest::newRow("a fourth marker") << "%1 of %2/%3, %4" << "0 of 3/3, %4";
        QTest::newRow("a percent sign") << "%1 running, 100% of %2/%3" << "0 running, 100% of 3/3";
    }
    void translatedStatusText()
    {
        QFETCH(QString, translation);
        QFETCH(QString, status);
        struct OneText : QTranslator {
            QString text;
            QString translate(const char* context, const char* source, const char*, int) const override
            {
                return QByteArray(context) == "NetJob" && QByteArray(source).startsWith("Executing %1") ? text : QString();
            }
            bool isEmpty() const override { return false; }
        } translator;
        translator.text = translation;
        QCoreApplication::installTranslator(&translator);
        NetJob job("status", nam, 2);
        const bool done = runThree(job, "1");
        QCoreApplication::removeTranslator(&translator);
        QVERIFY(done);
        QCOMPARE(job.getStatus(), status);
    }

    // A job lets go of each request that succeeded at once, unless its sink
    // keeps the body for its maker; its counts still take them in.
    void succeededRequestsAreLetGo()
    {
        QTemporaryDir dir;
        const QByteArray body(607, 'x');
        server->setResponse("/f", Response::ok(body));
        NetJob job("files", nam);
        QList<QPointer<Request>> files;
        for (int i = 0; i < 200; ++i) {
            auto request = Request::makeFile(server->url("/f"), dir.filePath(QString("file%1").arg(i)));
            files << request.get();
            job.addNetAction(request);
        }
        auto [bytesRequest, bytes] = Request::makeByteArray(server->url("/f"));
        QPointer<Request> kept(bytesRequest.get());
        job.addNetAction(bytesRequest);
        bytesRequest.reset();
        QSignalSpy progress(&job, &Task::progress);
        QSignalSpy ok(&job, &Task::succeeded);
        job.start();
        QVERIFY(ok.wait(30000));
        // The job is still here, its file requests are not.
        QTRY_VERIFY(std::none_of(files.cbegin(), files.cend(), [](const auto& request) { return !request.isNull(); }));
        QVERIFY(kept);
        QCOMPARE(*bytes, body);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 200);
        QCOMPARE(job.size(), 201);
        QCOMPARE(progress.last().at(0).toLongLong(), 201);
        QCOMPARE(progress.last().at(1).toLongLong(), 201);
        QCOMPARE(job.getStatus(), QString("Executing 0 task(s) (201 out of 201 are done)"));
    }

    // With every slot taken by a transfer and more requests queued, a request
    // that ends queues no call to fill a slot later: the slot it held was
    // filled when its transfer ended. Each queued call wakes the thread once
    // more; a job of thousands of files queued one per file.
    void noRefillIsQueuedWhileEverySlotIsBusy()
    {
        QTemporaryDir dir;
        server->setResponse("/q", Response::ok(QByteArray(300, 'q')));
        NetJob job("busy slots", nam, 4);
        constexpr int files = 200;
        for (int i = 0; i < files; ++i)
            job.addNetAction(Request::makeFile(server->url(QString("/q?%1").arg(i)), dir.filePath(QString("q%1").arg(i))));
        EventCount queuedCalls(&job, QEvent::MetaCall);
        QSignalSpy ok(&job, &Task::succeeded);
        job.start();
        QVERIFY(ok.wait(30000));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), files);
        // The first turn, and the last few requests' ends once the queue is empty.
        QVERIFY2(queuedCalls.count() < files / 4, qPrintable(QString::number(queuedCalls.count())));
    }

    // A request whose body is all in hand and only being committed gives its
    // slot to the next transfer, up to as many such requests as there are
    // slots and at least four; the job still ends only once every commit has.
    void committingRequestsFreeTheirSlots_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("committing");
        QTest::newRow("one at a time") << 1 << 4;
        QTest::newRow("three at a time") << 3 << 4;
        QTest::newRow("six at a time") << 6 << 6;
    }
    void committingRequestsFreeTheirSlots()
    {
        QFETCH(int, limit);
        QFETCH(int, committing);
        server->setResponse("/c", Response::ok("body"));
        HeldCommits held;
        NetJob job("committing", nam, limit);
        QList<Request::Ptr> requests;
        const int most = limit + committing;
        for (int i = 0; i < most + limit; ++i) {
            auto request = Request::make({ Net::Method::GET, server->url(QString("/c?%1").arg(i)), {}, 0, {} });
            request->setSink(std::make_unique<HeldCommitSink>(held));
            requests.append(request);
            job.addNetAction(request);
        }
        const auto running = [&] {
            return std::count_if(requests.cbegin(), requests.cend(), [](const auto& r) { return r->isRunning(); });
        };
        QSignalSpy succeeded(&job, &Task::succeeded);
        job.start();
        QTRY_COMPARE_WITH_TIMEOUT(held.pending.size(), most, 10000);
        // Every slot's transfer ended and waits for its commit: nothing more starts.
        QCOMPARE(running(), most);
        QCOMPARE(std::count_if(requests.cbegin(), requests.cend(), [](const auto& r) { return r->isFinished(); }), 0);
        held.pending.takeFirst()({});
        QCOMPARE(running(), most);
        QTRY_COMPARE_WITH_TIMEOUT(held.pending.size(), most, 10000);
        while (succeeded.isEmpty()) {
            QVERIFY(running() <= most);
            QTRY_VERIFY_WITH_TIMEOUT(!held.pending.isEmpty() || !succeeded.isEmpty(), 10000);
            if (!held.pending.isEmpty())
                held.pending.takeFirst()({});
        }
        QCOMPARE(server->requests().size(), most + limit);
        for (const auto& request : requests)
            QVERIFY(request->wasSuccessful());
    }

    // A finished reply's slot takes the next request before the body goes on
    // to its sink, so the next request is on its way while the sink works.
    void nextRequestGoesBeforeTheBodyIsHandedOn_data()
    {
        QTest::addColumn<QString>("commit");
        QTest::newRow("ends at once") << "at once";
        QTest::newRow("commits later") << "later";
    }
    void nextRequestGoesBeforeTheBodyIsHandedOn()
    {
        QFETCH(QString, commit);
        server->setResponse("/n", Response::ok("body"));
        HeldCommits held;
        NetJob job("next first", nam, 1);
        QList<Request::Ptr> requests;
        // Only the first end is looked at.
        std::optional<bool> nextWasRunning;
        for (int i = 0; i < 2; ++i) {
            auto request = Request::make({ Net::Method::GET, server->url(QString("/n?%1").arg(i)), {}, 0, {} });
            request->setSink(std::make_unique<NotingSink>(held, commit == "later", [&requests, &nextWasRunning, i] {
                if (i == 0)
                    nextWasRunning = requests[1]->isRunning();
            }));
            requests.append(request);
            job.addNetAction(request);
        }
        QSignalSpy succeeded(&job, &Task::succeeded);
        job.start();
        while (succeeded.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(!held.pending.isEmpty() || !succeeded.isEmpty(), 10000);
            if (!held.pending.isEmpty())
                held.pending.takeFirst()({});
        }
        QVERIFY(nextWasRunning.has_value());
        QVERIFY(*nextWasRunning);
        QCOMPARE(server->requests().size(), 2);
        for (const auto& request : requests)
            QVERIFY(request->wasSuccessful());
    }

    // A gone job's thousands of finished requests are not all deleted in the
    // turn after it: the thread answers in between, and in the end all go.
    void requestsGoInTurnsAfterTheJob()
    {
        server->setResponse("/r", Response::ok("1"));
        NetJob::Ptr job(new NetJob("many", nam));
        QList<QPointer<Request>> requests;
        for (int i = 0; i < 1000; ++i) {
            auto request = Request::makeByteArray(server->url("/r")).first;
            requests.append(request.get());
            job->addNetAction(request);
        }
        QSignalSpy finished(job.get(), &Task::finished);
        job->start();
        QVERIFY(finished.wait(60000));
        QPointer<NetJob> gone(job.get());
        job.reset();
        auto alive = [&] { return std::count_if(requests.cbegin(), requests.cend(), [](const auto& r) { return !r.isNull(); }); };
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(gone.isNull());
        // One more turn and what it let go of.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(alive() > 0, "every request was deleted in one turn");
        QTRY_COMPARE(alive(), 0);
    }
};

QTEST_GUILESS_MAIN(NetJobTest)
#include "NetJobTest.moc"
