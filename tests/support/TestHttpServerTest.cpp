/*
 * Checks the test HTTP server by sending it real requests through QNetworkAccessManager and
 * comparing what the client sees with what the server recorded. Client and server share the test's
 * thread, so the server answers only while the event loop runs, which happens inside run(). Each
 * test builds its own server and manager, sets the responses before the first request, then waits
 * for the reply and inspects it. The later tests make the server misbehave and expect a particular
 * client error or a partial body.
 */
#include "TestHttpServer.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

// The server is what every network test stands on: check that it answers,
// records and misbehaves exactly as asked.
class TestHttpServerTest : public QObject {
    Q_OBJECT

    QNetworkReply* run(QNetworkAccessManager&, QNetworkReply* reply)
    {
        // Waiting also serves the request, since the server works from this thread's event loop.
        // The result of wait() is not checked: after 10 seconds the reply comes back unfinished
        // and the caller's own checks decide.
        QSignalSpy done(reply, &QNetworkReply::finished);
        // A reply that has already finished will not emit the signal again, so waiting for it
        // would use up the whole 10 seconds.
        if (!reply->isFinished())
            done.wait(10000);
        return reply;
    }

private slots:
    void fixedAndHandler()
    {
        TestHttpServer server;
        QVERIFY(server.listen());
        // Set for the bare path, while the request below asks for "/a?q=1": the lookup with the
        // query finds nothing and the one without it matches. The handler must not be reached for
        // it.
        server.setResponse("/a", TestHttpServer::Response::ok("alpha").header("X-Test", "1"));
        server.setHandler([](const TestHttpServer::Request& r) { return TestHttpServer::Response::ok("handled " + r.path); });
        QNetworkAccessManager nam;
        auto* a = run(nam, nam.get(QNetworkRequest(server.url("/a?q=1"))));
        QCOMPARE(a->readAll(), QByteArray("alpha"));
        QCOMPARE(a->rawHeader("X-Test"), QByteArray("1"));
        auto* b = run(nam, nam.get(QNetworkRequest(server.url("/b"))));
        QCOMPARE(b->readAll(), QByteArray("handled /b"));
        QCOMPARE(server.requests().size(), 2);
        // The count ignores the query because the path given has none, while the recorded path on
        // the next line keeps it.
        QCOMPARE(server.requestCount("/a"), 1);
        QCOMPARE(server.requests().first().path, QByteArray("/a?q=1"));
        delete a;
        delete b;
    }

    void recordsBodies()
    {
        TestHttpServer server;
        QVERIFY(server.listen());
        QNetworkAccessManager nam;
        QNetworkRequest req(server.url("/post"));
        req.setRawHeader("X-Key", "v");
        req.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain");
        auto* r = run(nam, nam.post(req, QByteArray("payload")));
        // Neither a response nor a handler is set, so the answer is 404. The request is recorded
        // all the same, which the checks below rely on.
        QCOMPARE(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
        QCOMPARE(server.lastRequest().method, QByteArray("POST"));
        QCOMPARE(server.lastRequest().body, QByteArray("payload"));
        QCOMPARE(server.lastRequest().header("x-key"), QByteArray("v"));
        delete r;
    }

    void conditional()
    {
        TestHttpServer server;
        QVERIFY(server.listen());
        auto resp = TestHttpServer::Response::ok("data");
        // The quotes belong to the ETag value, and If-None-Match has to equal it with them.
        resp.etag = "\"e1\"";
        resp.lastModified = "Sun, 06 Nov 1994 08:49:37 GMT";
        server.setResponse("/c", resp);
        QNetworkAccessManager nam;
        QNetworkRequest req(server.url("/c"));
        // The manager has no cache set, so the condition is written by hand and the 304 reaches
        // the reply as it is.
        req.setRawHeader("If-None-Match", "\"e1\"");
        auto* r = run(nam, nam.get(req));
        QCOMPARE(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 304);
        QCOMPARE(r->rawHeader("ETag"), QByteArray("\"e1\""));
        delete r;
        // The same response without a condition in the request gives the full answer, so the 304
        // came from the header alone.
        QNetworkRequest plain(server.url("/c"));
        r = run(nam, nam.get(plain));
        QCOMPARE(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QCOMPARE(r->readAll(), QByteArray("data"));
        delete r;
    }

    void cutShortIsAnError()
    {
        TestHttpServer server;
        QVERIFY(server.listen());
        auto resp = TestHttpServer::Response::streamed(100000);
        // The Content-Length announces 100000 bytes and the connection closes after 1000. The
        // client must report the missing 99000 as an error rather than pass off a short body as
        // complete; which error it is stays open.
        resp.cutAfter = 1000;
        server.setResponse("/cut", resp);
        QNetworkAccessManager nam;
        auto* r = run(nam, nam.get(QNetworkRequest(server.url("/cut"))));
        QVERIFY(r->error() != QNetworkReply::NoError);
        delete r;
    }

    void streamsPattern()
    {
        TestHttpServer server;
        QVERIFY(server.listen());
        server.setResponse("/big", TestHttpServer::Response::streamed(300000));
        QNetworkAccessManager nam;
        auto* r = run(nam, nam.get(QNetworkRequest(server.url("/big"))));
        const QByteArray data = r->readAll();
        // Checked before the loop because a failed QCOMPARE returns from the test, which keeps the
        // indexes below inside the data.
        QCOMPARE(data.size(), 300000);
        // Samples the first byte, two neighbours, one far inside and the last one, 299999.
        for (qsizetype i : { qsizetype(0), qsizetype(250), qsizetype(251), qsizetype(123457), qsizetype(299999) })
            QCOMPARE(data[i], TestHttpServer::patternByte(i));
        delete r;
    }

    void stallKeepsClientWaiting()
    {
        TestHttpServer server;
        QVERIFY(server.listen());
        auto resp = TestHttpServer::Response::ok("never");
        resp.stall = true;
        server.setResponse("/stall", resp);
        QNetworkAccessManager nam;
        QNetworkRequest req(server.url("/stall"));
        // Far below the 10 seconds of run(), so it is the client's timeout that ends the wait.
        req.setTransferTimeout(300);
        auto* r = run(nam, nam.get(req));
        QCOMPARE(r->error(), QNetworkReply::OperationCanceledError);
        // Shows that the request did arrive, so the timeout came from the missing answer and not
        // from a failed connection.
        QCOMPARE(server.requestCount("/stall"), 1);
        delete r;
    }

    // Half the body, then nothing: the client's silence limit ends it, with
    // the first part received and the connection never closed by the server.
    void holdAfterSendsPartThenNothing()
    {
        TestHttpServer server;
        QVERIFY(server.listen());
        auto resp = TestHttpServer::Response::streamed(100000);
        resp.holdAfter = 40000;
        server.setResponse("/held", resp);
        QNetworkAccessManager nam;
        QNetworkRequest req(server.url("/held"));
        req.setTransferTimeout(300);
        auto* r = nam.get(req);
        qint64 received = 0;
        // Bytes are counted as they arrive, so the total does not depend on what can still be read
        // once the timeout has aborted the reply. Connecting after get() misses nothing, since
        // data comes in only when run() turns the event loop.
        connect(r, &QNetworkReply::readyRead, this, [r, &received] { received += r->readAll().size(); });
        run(nam, r);
        QCOMPARE(r->error(), QNetworkReply::OperationCanceledError);
        QCOMPARE(received, 40000);
        delete r;
    }

    void pacedBodyArrivesWhole()
    {
        TestHttpServer server;
        QVERIFY(server.listen());
        auto resp = TestHttpServer::Response::ok("0123456789");
        resp.paceMs = 20;
        // Ten bytes, three at a time, go out as 3, 3, 3 and 1, with 20 ms between them.
        resp.paceBytes = 3;
        server.setResponse("/paced", resp);
        QNetworkAccessManager nam;
        auto* r = nam.get(QNetworkRequest(server.url("/paced")));
        int pieces = 0;
        QByteArray body;
        connect(r, &QNetworkReply::readyRead, this, [r, &pieces, &body] {
            ++pieces;
            body += r->readAll();
        });
        run(nam, r);
        QCOMPARE(r->error(), QNetworkReply::NoError);
        QCOMPARE(body, QByteArray("0123456789"));
        // Four pieces are sent, but the client may read two of them in one go, so three are enough
        // to show that the body did not come at once.
        QVERIFY2(pieces >= 3, qPrintable(QString::number(pieces)));
        delete r;
    }

    // Closed from the handler of the request it serves: that transfer is cut
    // and the next connection refused.
    void closeDropsAndRefuses()
    {
        TestHttpServer server;
        QVERIFY(server.listen());
        // Taken while the server still listens, because the port belongs to the listening socket
        // and both requests must aim at the same one.
        const QUrl url = server.url("/x");
        server.setHandler([&server](const TestHttpServer::Request&) {
            // The connection is dropped before the handler returns, so the response below has
            // nowhere to go and the client sees an error.
            server.close();
            return TestHttpServer::Response::ok("late");
        });
        QNetworkAccessManager nam;
        auto* first = run(nam, nam.get(QNetworkRequest(url)));
        QVERIFY(first->error() != QNetworkReply::NoError);
        auto* second = run(nam, nam.get(QNetworkRequest(url)));
        QCOMPARE(second->error(), QNetworkReply::ConnectionRefusedError);
        // Only the first request was recorded; the refused connection never delivered one.
        QCOMPARE(server.requests().size(), 1);
        delete first;
        delete second;
    }
};

// Provides the application object and event loop that networking needs, without requiring a
// display.
QTEST_GUILESS_MAIN(TestHttpServerTest)
#include "TestHttpServerTest.moc"
