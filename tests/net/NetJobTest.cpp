#include "TestEnv.h"
#include "TestHttpServer.h"

#include "net/Environment.h"
#include "net/JobFailurePrompt.h"
#include "net/NetJob.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using Net::Request;
using Response = TestHttpServer::Response;

namespace {
struct FakePrompt : Net::JobFailurePrompt {
    QList<Net::JobFailureReport> reports;
    std::function<void(bool)> pending;
    void ask(const Net::JobFailureReport& report, QObject*, std::function<void(bool)> answer) override
    {
        reports.append(report);
        pending = std::move(answer);
    }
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
        QCOMPARE(job.concurrencyLimit(), expected);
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
        NetJob job("retries", nam);
        job.addNetAction(Request::makeByteArray(server->url("/bad")).first);
        job.addNetAction(Request::makeByteArray(server->url("/good")).first);
        QSignalSpy failed(&job, &Task::failed);
        job.start();
        QVERIFY(failed.wait(15000));
        QCOMPARE(server->requestCount("/bad"), attempts);
        QCOMPARE(server->requestCount("/good"), 1);
        QCOMPARE(job.getFailedFiles(), QStringList{ server->url("/bad").toString() });
    }

    void retryQuestion()
    {
        FakePrompt prompt;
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

    void noQuestionWhenRefused()
    {
        FakePrompt prompt;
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
        server->setResponse("/x", Response::ok("1"));
        NetJob job("status", nam, 2);
        for (int i = 0; i < 3; ++i)
            job.addNetAction(Request::makeByteArray(server->url("/x")).first);
        QSignalSpy progress(&job, &Task::progress);
        QSignalSpy ok(&job, &Task::succeeded);
        job.start();
        QVERIFY(ok.wait(10000));
        QCOMPARE(job.getStatus(), QString("Executing 0 task(s) (3 out of 3 are done)"));
        QCOMPARE(progress.last().at(0).toLongLong(), 3);
        QCOMPARE(progress.last().at(1).toLongLong(), 3);
    }
};

QTEST_GUILESS_MAIN(NetJobTest)
#include "NetJobTest.moc"
