#include "TestEnv.h"
#include "TestHttp2Server.h"
#include "TestHttpServer.h"

#include "net/ByteArraySink.h"
#include "net/Environment.h"
#include "net/NetJob.h"
#include "net/Request.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Net::Request;
using Meet = TestHttp2Server::Meet;

// Speaks HTTP/2 without TLS to the fake, by prior knowledge.
class Http2DirectNetwork : public QNetworkAccessManager {
protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& original, QIODevice* data) override
    {
        QNetworkRequest request(original);
        request.setAttribute(QNetworkRequest::Http2DirectAttribute, true);
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

struct StreamRefusedFixture {
    TestHttp2Server server;
    Http2DirectNetwork nam;
    TestEnv env;
    Net::Environment::Scoped installed{ &env };
    StreamRefusedFixture() { env.nam = &nam; }
};

namespace {
Net::RequestBody bodyFor(int method)
{
    return method == int(Net::Method::GET) ? Net::RequestBody{} : Net::RequestBody{ QByteArray("{}") };
}
}  // namespace

// A request the server turned away before taking it (HTTP/2 GOAWAY past its
// stream, REFUSED_STREAM, a connection closed before any byte of an answer)
// never reached it: it goes again at once on a new connection, which is no
// failed try of its job.
class StreamRefusedRetryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StreamRefusedFixture> fixture;

    // Runs the request to its end; returns the name of the end signal.
    QString run(const Request::Ptr& request)
    {
        request->setNetwork(&fixture->nam);
        QSignalSpy finished(request.get(), &Task::finished);
        QSignalSpy ok(request.get(), &Task::succeeded);
        request->start();
        if (finished.isEmpty() && !finished.wait(15000))
            return "timeout";
        return ok.size() ? "succeeded" : "failed";
    }

private slots:
    void init()
    {
        fixture = std::make_unique<StreamRefusedFixture>();
        QVERIFY(fixture->server.listen());
        fixture->server.setBody("the body");
    }
    void cleanup() { fixture.reset(); }

    void turnedAwayRequestGoesAgain_data()
    {
        QTest::addColumn<Meet>("meet");
        QTest::addColumn<int>("method");
        QTest::newRow("GOAWAY, GET") << Meet::GoAway << int(Net::Method::GET);
        QTest::newRow("REFUSED_STREAM, GET") << Meet::RefuseStream << int(Net::Method::GET);
        // The server promises it did not act on the stream.
        QTest::newRow("GOAWAY, POST") << Meet::GoAway << int(Net::Method::POST);
        QTest::newRow("REFUSED_STREAM, POST") << Meet::RefuseStream << int(Net::Method::POST);
    }
    void turnedAwayRequestGoesAgain()
    {
        QFETCH(Meet, meet);
        QFETCH(int, method);
        auto& server = fixture->server;
        server.meetNext({ meet });
        auto request = Request::make({ Net::Method(method), server.url("/a"),
                                       bodyFor(method), 0, {} });
        auto sink = std::make_unique<Net::ByteArraySink>();
        QByteArray* body = sink->outputPtr();
        request->setSink(std::move(sink));
        QCOMPARE(run(request), QString("succeeded"));
        QCOMPARE(*body, QByteArray("the body"));
        QCOMPARE(server.turnedAwayCount(), 1);
        QCOMPARE(server.answeredCount(), 1);
        if (meet == Meet::GoAway)
            QCOMPARE(server.connectionCount(), 2);
    }

    // nginx ends a connection with GOAWAY after its request limit, failing
    // the streams in flight past the last one it took: the job goes on
    // without a further pass, even when it may make none.
    void jobGoesOnThroughGoAway()
    {
        auto& server = fixture->server;
        fixture->env.retryLimit = 0;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        server.meetNext({ Meet::Answer, Meet::Answer, Meet::GoAway });
        NetJob job("goaway", &fixture->nam, 6);
        for (int i = 0; i < 12; ++i)
            job.addNetAction(Request::makeFile(server.url(QStringLiteral("/f%1").arg(i)), dir.filePath(QString::number(i))));
        QSignalSpy ok(&job, &Task::succeeded);
        QSignalSpy finished(&job, &Task::finished);
        job.start();
        QVERIFY(finished.wait(15000));
        QCOMPARE(ok.size(), 1);
        QCOMPARE(job.tryCount(), 1);
        QVERIFY(job.getFailedActions().isEmpty());
        QCOMPARE(server.turnedAwayCount(), 1);
        QCOMPARE(server.connectionCount(), 2);
        for (int i = 0; i < 12; ++i) {
            QFile file(dir.filePath(QString::number(i)));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("the body"));
        }
    }

    void resendsAreBounded()
    {
        auto& server = fixture->server;
        server.meetNext(QList<Meet>(10, Meet::RefuseStream));
        auto [request, body] = Request::makeByteArray(server.url("/a"));
        QCOMPARE(run(request), QString("failed"));
        QVERIFY2(request->failReason().contains("Server refused a stream"), qPrintable(request->failReason()));
        QCOMPARE(server.turnedAwayCount(), 4);
        QCOMPARE(server.answeredCount(), 0);
    }

    // Over HTTP/1.1 a connection closed before any byte of the answer, and
    // again on Qt's own second sending: a fetch goes again, an upload (which
    // the server may have acted on) not.
    void closedBeforeAnyAnswer_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("received");
        QTest::newRow("GET") << int(Net::Method::GET) << "succeeded" << 3;
        QTest::newRow("POST") << int(Net::Method::POST) << "failed" << 2;
    }
    void closedBeforeAnyAnswer()
    {
        QFETCH(int, method);
        QFETCH(QString, end);
        QFETCH(int, received);
        TestHttpServer http;
        QVERIFY(http.listen());
        int seen = 0;
        http.setHandler([&seen](const TestHttpServer::Request&) {
            TestHttpServer::Response response = TestHttpServer::Response::ok("answer");
            response.closeUnanswered = seen++ < 2;
            return response;
        });
        QNetworkAccessManager plain;
        fixture->env.nam = &plain;
        auto request = Request::make({ Net::Method(method), http.url("/a"),
                                       bodyFor(method), 0, {} });
        request->setSink(std::make_unique<Net::ByteArraySink>());
        request->setNetwork(&plain);
        QSignalSpy finished(request.get(), &Task::finished);
        QSignalSpy ok(request.get(), &Task::succeeded);
        request->start();
        QVERIFY(finished.wait(15000));
        QCOMPARE(QString(ok.isEmpty() ? "failed" : "succeeded"), end);
        QCOMPARE(http.requests().size(), received);
    }
};

QTEST_GUILESS_MAIN(StreamRefusedRetryTest)
#include "StreamRefusedRetryTest.moc"
