/*
 * Runs Net::Request against a local HTTP server and checks what went over the wire, how the
 * request ended and what it reported. NetFixture owns the server, the network manager and the test
 * environment; init() builds a new one for each row and lends out plain pointers to its parts. A
 * typical test sets the server's answers, makes a request, passes it to run(), and compares the
 * name of the end signal, the body and the fail reason. Tests that look into a wait or a transfer
 * still going start the request themselves. Where a real connection cannot produce the case
 * wanted, EndedReplyNetwork supplies replies made in memory.
 */
#include "TestEnv.h"
#include "TestHttpServer.h"

#include "buildconfig/BuildConfigOverride.h"
#include "core/StringUtils.h"
#include "net/ApiHeaderProxy.h"
#include "net/ByteArraySink.h"
#include "net/ChecksumValidator.h"
#include "net/Environment.h"
#include "net/HeaderProxy.h"
#include "net/Request.h"
#include "net/RpcCall.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstring>

using Net::Request;
using Response = TestHttpServer::Response;

namespace {
// A reply that ends without an error after the body it was given, whatever
// length it declares: what Qt may hand over when a connection closes mid-body.
class EndedReply : public QNetworkReply {
public:
    // Everything a finished transfer would show is set up front: request, address, status 200 and,
    // if wanted, length and encoding. No error is set, so error() keeps reporting none however
    // short the body is.
    EndedReply(const QNetworkRequest& request, QByteArray body, qint64 declared, const QByteArray& encoding, QObject* parent)
        : QNetworkReply(parent), m_body(std::move(body))
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(QNetworkAccessManager::GetOperation);
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
        // A negative length leaves the header out, which is how a reply of unknown length looks.
        // Zero would still be declared.
        if (declared >= 0)
            setHeader(QNetworkRequest::ContentLengthHeader, declared);
        if (!encoding.isEmpty())
            setRawHeader("Content-Encoding", encoding);
        // A QIODevice has to be open before it can be read. Unbuffered keeps QIODevice from
        // reading ahead into a buffer of its own, so m_read tells how much the reader has really
        // taken.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        // The signals wait for the event loop. Sent from the constructor, they would come before
        // the caller holds the reply and could connect to it, and the request would wait for an
        // end that had already passed.
        QTimer::singleShot(0, this, [this] {
            emit metaDataChanged();
            if (!m_body.isEmpty())
                emit readyRead();
            // The finished flag is set before the signal, so a slot that asks isFinished() gets
            // the right answer.
            setFinished(true);
            emit finished();
        });
    }
    bool isSequential() const override { return true; }
    // The base class's count is added because QIODevice may hold bytes itself, for example after a
    // peek. Leaving it out would hide those bytes from the reader.
    qint64 bytesAvailable() const override { return m_body.size() - m_read + QIODevice::bytesAvailable(); }
    // QNetworkReply requires this function. There is no transfer to stop, so the reply runs to its
    // end through the timer whether or not it was aborted.
    void abort() override {}

protected:
    // Hands out at most what is left: for a body of 5 bytes and a request for 4096, the first call
    // gives 5 and the next gives 0. The check for n <= 0 keeps a read past the end from reaching
    // memcpy.
    qint64 readData(char* data, qint64 most) override
    {
        const qint64 n = std::min(most, qint64(m_body.size()) - m_read);
        if (n <= 0)
            return 0;
        std::memcpy(data, m_body.constData() + m_read, size_t(n));
        m_read += n;
        return n;
    }

private:
    QByteArray m_body;
    qint64 m_read = 0;
};

// Stands in for the network: whatever is asked, and with whatever method, it answers with an
// EndedReply built from its three fields. Set the fields before the request starts, as they are
// copied into the reply at that moment.
class EndedReplyNetwork : public QNetworkAccessManager {
public:
    QByteArray body;
    // -1 means that no length is declared. The in-memory limit test leaves it so, to get a body
    // whose size shows up only while it is being read.
    qint64 declared = -1;
    QByteArray encoding;

protected:
    QNetworkReply* createRequest(Operation, const QNetworkRequest& request, QIODevice*) override
    {
        // The manager is the reply's parent, so a reply that nobody deletes goes with the manager
        // at the latest.
        return new EndedReply(request, body, declared, encoding, this);
    }
};

// Keeps the whole body, as a parser of the body at its end does.
class KeepingValidator : public Net::Validator {
public:
    explicit KeepingValidator(Net::BodyLimit limit) : m_limit(std::move(limit)) {}
    // Clearing here as well as in abort() means that bytes of an earlier attempt cannot be mixed
    // with those of the next.
    void init(QNetworkRequest&) override { m_kept.clear(); }
    void write(QByteArray& chunk) override { m_kept.append(chunk); }
    void abort() override { m_kept.clear(); }
    // Accepts any body, so when a download with this validator fails, the cause is the limit and
    // not the content.
    std::expected<void, QString> validate(QNetworkReply&) override { return {}; }
    // This is how a file download gets a bound at all: the file's own sink writes to disk, but the
    // validator tells the request that it holds the body in memory and up to what size.
    std::optional<Net::BodyLimit> keepsBodyUpTo() const override { return m_limit; }

private:
    Net::BodyLimit m_limit;
    QByteArray m_kept;
};

// A Qt message handler is a plain function pointer and cannot carry state, so the captured lines
// go into a global. A test has to clear it before it starts to capture.
QStringList g_log;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& msg)
{
    g_log.append(msg);
}
}  // namespace

class RequestTest : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> net;
    // This pointer and the two below point into the fixture held by net. They are good from init()
    // until cleanup() resets it, and none of them may be deleted here.
    TestHttpServer* server = nullptr;
    // A test may point this at a manager of its own before it calls run(), as the in-memory limit
    // test does. init() sets it anew, so the change does not reach the next row.
    QNetworkAccessManager* nam = nullptr;
    TestEnv* env = nullptr;

    // Runs the request to its end; returns the name of the end signal.
    QString run(const Request::Ptr& request)
    {
        request->setNetwork(nam);
        // The three spies are connected before start(), because a request can end inside it.
        // Waiting for a signal that has already come would use up the full 15 seconds and report
        // "timeout".
        QSignalSpy finished(request.get(), &Task::finished);
        QSignalSpy ok(request.get(), &Task::succeeded);
        QSignalSpy bad(request.get(), &Task::failed);
        request->start();
        if (finished.isEmpty() && !finished.wait(15000))
            return "timeout";
        // "aborted" is what remains when neither of the other two signals came, so a request that
        // emits finished alone would be reported as aborted too.
        return ok.size() ? "succeeded" : bad.size() ? "failed" : "aborted";
    }

private slots:
    void init()
    {
        net = std::make_unique<NetFixture>();
        QVERIFY(net->listening());
        server = &net->server;
        nam = &net->nam;
        env = &net->env;
    }
    void cleanup()
    {
        // Destroys the server, the manager and the environment together. Requests are locals of
        // the tests and are gone by then.
        net.reset();
    }

    void userAgentAndBody()
    {
        server->setResponse("/a", Response::ok("hello"));
        auto [request, body] = Request::makeByteArray(server->url("/a"));
        // The object name tells the kind of sink and the address, and is what identifies the
        // request to someone reading logs; the category below decides which log filter applies to
        // it.
        QCOMPARE(request->objectName(), "BYTES:" + server->url("/a").toString());
        QCOMPARE(QString(request->logCategory().categoryName()), QString("launcher.task.net.download"));
        QCOMPARE(run(request), QString("succeeded"));
        QCOMPARE(*body, QByteArray("hello"));
        QCOMPARE(server->lastRequest().header("User-Agent"), BuildConfig.userAgent.toUtf8());
    }

    void contentType_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("POST") << int(Net::Method::POST) << QByteArray("application/json");
        // JSON is the default content type for POST alone. A PUT without a type of its own is sent
        // without the header, and an absent header reads as an empty value here.
        QTest::newRow("PUT") << int(Net::Method::PUT) << QByteArray();
    }
    void contentType()
    {
        QFETCH(int, method);
        QFETCH(QByteArray, expected);
        server->setResponse("/up", Response::ok("ok"));
        auto request = Request::make({ Net::Method(method), server->url("/up"), QByteArray("{}"), 0, {} });
        request->setSink(std::make_unique<Net::ByteArraySink>());
        QCOMPARE(run(request), QString("succeeded"));
        QCOMPARE(server->lastRequest().method, Net::methodVerb(Net::Method(method)));
        QCOMPARE(server->lastRequest().body, QByteArray("{}"));
        QCOMPARE(server->lastRequest().header("Content-Type"), expected);
    }

    void bodyProducerErrorFails()
    {
        // A body can be a function that makes it when it is needed. Its error becomes the
        // request's fail reason word for word, and the empty list of requests shows that nothing
        // was sent without the body.
        Net::BytesProducer producer = [] { return std::expected<QByteArray, QString>(std::unexpected(QString("no body"))); };
        auto request = Request::make({ Net::Method::POST, server->url("/up"), producer, 0, {} });
        request->setSink(std::make_unique<Net::ByteArraySink>());
        QCOMPARE(run(request), QString("failed"));
        QCOMPARE(request->failReason(), QString("no body"));
        QCOMPARE(server->requests().size(), 0);
    }

    void redirects_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("followed");
        for (int s : { 301, 302, 303, 307, 308 })
            QTest::newRow(qPrintable(QString::number(s))) << s << true;
        // A Location header is not enough to redirect. These two statuses carry one as well, and
        // the request must stay with the first answer.
        QTest::newRow("201 with Location") << 201 << false;
        QTest::newRow("300") << 300 << false;
    }
    void redirects()
    {
        QFETCH(int, status);
        QFETCH(bool, followed);
        server->setResponse("/from", Response::redirect(status, "to?x=1"));  // relative
        server->setResponse("/to", Response::ok("target"));
        auto [request, body] = Request::makeByteArray(server->url("/dir/from"));
        // The target is relative and must be resolved against the address that answered: "to?x=1"
        // seen from "/dir/from" is "/dir/to?x=1". Resolved against the root it would reach "/to",
        // which gives the same body, so the path is checked too.
        server->setResponse("/dir/from", Response::redirect(status, "to?x=1"));
        server->setResponse("/dir/to", Response::ok("target"));
        const QString end = run(request);
        if (followed) {
            QCOMPARE(end, QString("succeeded"));
            QCOMPARE(*body, QByteArray("target"));
            QCOMPARE(server->lastRequest().path, QByteArray("/dir/to?x=1"));
            // After a redirect the request reports the address it ended at, not the one it was
            // made with. Code that needs the first address has to keep it.
            QCOMPARE(request->url(), server->url("/dir/to?x=1"));
        } else {
            // How the request ends is not checked for these statuses, just that no second request
            // went out and that the address is unchanged.
            QCOMPARE(server->requests().size(), 1);
            QCOMPARE(request->url(), server->url("/dir/from"));
        }
    }

    void redirectMethods_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("body");
        // 303 asks for the result under another address, so the method changes to GET and the body
        // is dropped. 307 and 308 repeat the request as it was, which requires the body to be
        // available a second time.
        QTest::newRow("303 becomes GET") << 303 << QByteArray("GET") << QByteArray();
        QTest::newRow("307 keeps POST") << 307 << QByteArray("POST") << QByteArray("payload");
        QTest::newRow("308 keeps POST") << 308 << QByteArray("POST") << QByteArray("payload");
    }
    void redirectMethods()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, body);
        server->setResponse("/post", Response::redirect(status, "/result"));
        server->setResponse("/result", Response::ok("done"));
        auto [request, reply] = Request::makeUpload(server->url("/post"), "payload");
        QCOMPARE(run(request), QString("succeeded"));
        QCOMPARE(server->lastRequest().path, QByteArray("/result"));
        QCOMPARE(server->lastRequest().method, method);
        QCOMPARE(server->lastRequest().body, body);
    }

    void redirectLimit_data()
    {
        QTest::addColumn<int>("hops");
        QTest::addColumn<bool>("ok");
        QTest::newRow("ten") << 10 << true;
        QTest::newRow("eleven") << 11 << false;
    }
    void redirectLimit()
    {
        QFETCH(int, hops);
        QFETCH(bool, ok);
        server->setHandler([hops](const TestHttpServer::Request& r) {
            // Each address carries its own number: mid(3) cuts "/r/" from "/r/7" and leaves 7. The
            // answer points to the next number until the number of hops is reached.
            const int n = r.path.mid(3).toInt();
            if (n < hops)
                return Response::redirect(302, "/r/" + QByteArray::number(n + 1));
            return Response::ok("end");
        });
        auto [request, body] = Request::makeByteArray(server->url("/r/0"));
        QCOMPARE(run(request), ok ? QString("succeeded") : QString("failed"));
        if (!ok) {
            QCOMPARE(request->failReason(), QString("Too many redirects"));
            // With 11 hops the addresses /r/0 to /r/10 are asked, 11 requests in all, and each
            // answers with a redirect. The first ten are followed and the eleventh is refused, so
            // /r/11 is not asked. With 10 hops, /r/10 is the end.
            QCOMPARE(server->requests().size(), 11);
        }
    }

    void credentialsStayOnHost_data()
    {
        QTest::addColumn<QString>("targetHost");
        QTest::addColumn<bool>("otherPort");
        QTest::addColumn<bool>("resent");
        QTest::newRow("same host") << "127.0.0.1" << false << true;
        QTest::newRow("other host") << "localhost" << false << false;
        QTest::newRow("same host, other port") << "127.0.0.1" << true << false;
    }
    void credentialsStayOnHost()
    {
        QFETCH(QString, targetHost);
        QFETCH(bool, otherPort);
        QFETCH(bool, resent);
        // A second server on the same host: another port may be another service.
        TestHttpServer other;
        QVERIFY(other.listen());
        other.setResponse("/landing", Response::ok("x"));
        // Either server can be the target, and both answer "/landing", so the transfer succeeds in
        // every row and the rows differ in the headers alone.
        const QUrl target = (otherPort ? &other : server)->urlWithHost(targetHost, "/landing");
        server->setResponse("/start", Response::redirect(302, target.toEncoded()));
        server->setResponse("/landing", Response::ok("x"));
        auto [request, body] = Request::makeByteArray(server->url("/start"));
        // Two of these headers carry credentials and must be dropped when host or port changes.
        // "X-Plain" does not, and has to arrive in every row, which shows that the headers are
        // picked one by one and not dropped together.
        request->addHeaderProxy(new Net::RawHeaderProxy({ { "Authorization", "Client-ID abc" },
                                                          { "x-api-key", "k" },
                                                          { "X-Plain", "p" } }));
        QCOMPARE(run(request), QString("succeeded"));
        auto requests = server->requests();
        // The first server's requests come first in the joined list. Index 0 is therefore the
        // start and index 1 the landing, whichever of the two servers received it.
        requests += other.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].header("Authorization"), QByteArray("Client-ID abc"));
        QCOMPARE(requests[1].hasHeader("Authorization"), resent);
        QCOMPARE(requests[1].hasHeader("x-api-key"), resent);
        QCOMPARE(requests[1].header("X-Plain"), QByteArray("p"));
    }

    void apiHeaders_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("apiUrl");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("no key") << "" << "http://127.0.0.1/v1" << QByteArray();
        QTest::newRow("key, exact host") << "secret" << "http://127.0.0.1/v1" << QByteArray("secret");
        QTest::newRow("key, suffix host") << "secret" << "http://0.0.1/v1" << QByteArray();
        QTest::newRow("key, other host") << "secret" << "http://api.curseforge.com/v1" << QByteArray();
    }
    void apiHeaders()
    {
        QFETCH(QString, key);
        QFETCH(QString, apiUrl);
        QFETCH(QByteArray, expected);
        env->key = key;
        // The CDN host is set to a name the test server does not have, so a key that arrives must
        // have come from the match with the API address. That address has no port while the
        // server's has one: the port is not compared.
        const BuildConfigOverride config{ { "CURSE_FORGE_API", apiUrl }, { "CURSE_FORGE_CDN_HOST", "edge.example" } };
        server->setResponse("/mods", Response::ok("[]"));
        auto request = Request::make({ Net::Method::GET, server->url("/mods"), {}, Request::ApiHeaders, {} });
        request->setSink(std::make_unique<Net::ByteArraySink>());
        QCOMPARE(run(request), QString("succeeded"));
        QCOMPARE(server->lastRequest().header("x-api-key"), expected);
        // An absent header and an empty one read alike, so this line checks that without a key, or
        // for another host, the header is left out and not sent empty.
        QCOMPARE(server->lastRequest().hasHeader("x-api-key"), !expected.isEmpty());
    }

    void modrinthHeaders()
    {
        const BuildConfigOverride config{ { "MODRINTH_API", server->url("/v2").toString() }, { "MODRINTH_CDN_HOST", "127.0.0.1" } };
        server->setResponse("/v2/x", Response::ok("{}"));
        env->token = "mrp_abc";
        // The two empty arguments must not appear in the metadata. The expected JSON below has
        // just the two fields that were given, in alphabetical order, which is how QJsonObject
        // stores its keys.
        Net::ApiHeaderProxy download("dependency", "1.20.1", "", "");
        QNetworkRequest req(server->url("/v2/x"));
        const auto headers = download.headers(req);
        QCOMPARE(headers.size(), 2);
        QCOMPARE(headers[0].headerName, QByteArray("Authorization"));
        QCOMPARE(headers[0].headerValue, QByteArray("mrp_abc"));
        QCOMPARE(headers[1].headerValue, QByteArray(R"({"game_version":"1.20.1","reason":"dependency"})"));
        env->token.clear();
        // Without a token and without download details there is nothing to add, although the
        // address still belongs to the configured host.
        QVERIFY(Net::ApiHeaderProxy().headers(req).isEmpty());
    }

    void rpcCall()
    {
        server->setResponse("/n", Response::ok("42"));
        Net::RPC::CallSpec<int> spec;
        spec.url = server->url("/n");
        spec.parser = [](QByteArray& body) -> std::expected<int, QString> {
            bool ok = false;
            const int n = body.toInt(&ok);
            if (!ok)
                return std::unexpected(QString("not a number"));
            return n;
        };
        auto [request, result] = Net::RPC::makeCall(spec);
        QVERIFY(request && result);
        // Masking with both bits and comparing with both bits requires each of them; a plain test
        // for non-zero would pass with one. Other options are left open.
        QCOMPARE(request->options() & (Request::RetryOnRateLimit | Request::ApiHeaders),
                 Request::RetryOnRateLimit | Request::ApiHeaders);
        QCOMPARE(run(request), QString("succeeded"));
        QCOMPARE(*result, 42);

        // The same spec is used again with an answer that is no number. The transfer itself works,
        // so this failure comes from the parser, and its text becomes the fail reason unchanged.
        server->setResponse("/n", Response::ok("nope"));
        auto [bad, badResult] = Net::RPC::makeCall(spec);
        QCOMPARE(run(bad), QString("failed"));
        QCOMPARE(bad->failReason(), QString("not a number"));

        spec.parser = nullptr;
        auto [none, noResult] = Net::RPC::makeCall(spec);
        // A spec without a parser gives neither a request nor a result. Callers have to check the
        // pair before they start it.
        QVERIFY(!none && !noResult);
    }

    void checksumMismatch()
    {
        server->setResponse("/f", Response::ok("abc"));
        auto [request, body] = Request::makeByteArray(server->url("/f"));
        // Forty zeros are a well-formed SHA-1 digest, so the check gets as far as comparing. A
        // malformed digest takes another path, with another message, tested below.
        request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha1, QString(40, '0')));
        QCOMPARE(run(request), QString("failed"));
        // The reason names the file by the last part of its address, "f", and gives both digests;
        // the second is the SHA-1 of "abc".
        QCOMPARE(request->failReason(),
                 QString("The download of f failed its check: Checksum mismatch: expected %1, got "
                         "a9993e364706816aba3e25717850c26c9cd0d89d")
                     .arg(QString(40, '0')));
        // The same bytes would come again.
        QVERIFY(request->failedItsCheck());
        QVERIFY(request->isFinalFailure());
    }

    // Only an absent digest skips the check; one that is not hex of the
    // algorithm's length fails whatever body comes.
    void expectedChecksumMustBeHex_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("outcome");
        const QString right = "a9993e364706816aba3e25717850c26c9cd0d89d";
        QTest::newRow("absent") << QString() << "succeeded";
        QTest::newRow("right") << right << "succeeded";
        QTest::newRow("right in capitals") << right.toUpper() << "succeeded";
        QTest::newRow("not hex") << QString(40, 'z') << "failed";
        // 39 good digits and one bad one make the right length. A lenient decoder that skips what
        // it does not know would accept it as a shorter digest.
        QTest::newRow("hex with junk") << right.left(39) + "-" << "failed";
        // 38 digits still form whole bytes, 19 of them, so an even count is not enough: the length
        // must be the 40 digits of SHA-1. The next row has 40 + 24 = 64 digits, the length of a
        // SHA-256 digest.
        QTest::newRow("too short") << right.left(38) << "failed";
        QTest::newRow("sha256 length") << right + right.left(24) << "failed";
    }
    void expectedChecksumMustBeHex()
    {
        QFETCH(QString, expected);
        QFETCH(QString, outcome);
        server->setResponse("/f", Response::ok("abc"));
        auto [request, body] = Request::makeByteArray(server->url("/f"));
        request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha1, expected));
        QCOMPARE(run(request), outcome);
        if (outcome == "failed")
            QVERIFY2(request->failReason().startsWith("The download of f failed its check: Invalid expected checksum"),
                     qPrintable(request->failReason()));
    }

    void rateLimitWait_data()
    {
        QTest::addColumn<QByteArray>("retryAfter");
        QTest::addColumn<int>("minSeconds");
        QTest::addColumn<int>("maxSeconds");
        QTest::newRow("seconds") << QByteArray("30") << 30 << 30;
        // 10 seconds is the wait when the server gives no usable time: no header, text that is
        // neither a number nor a date, or a date already past.
        QTest::newRow("no header") << QByteArray() << 10 << 10;
        QTest::newRow("garbage") << QByteArray("later") << 10 << 10;
        QTest::newRow("date in past") << QByteArray("Sun, 06 Nov 1994 08:49:37 GMT") << 10 << 10;
        // The date is fixed when the rows are built, 45 seconds ahead. Some of that has passed by
        // the time this row runs, and the date holds whole seconds, so the wait may be up to 5
        // seconds shorter.
        QTest::newRow("date") << QDateTime::currentDateTimeUtc().addSecs(45).toString("ddd, dd MMM yyyy HH:mm:ss 'GMT'").toLatin1()
                              << 40 << 45;
    }
    void rateLimitWait()
    {
        QFETCH(QByteArray, retryAfter);
        QFETCH(int, minSeconds);
        QFETCH(int, maxSeconds);
        int calls = 0;
        server->setHandler([&](const TestHttpServer::Request&) {
            // The first request is refused and the next one answered, so the body "finally" can
            // come from the second attempt alone.
            return ++calls == 1 ? Response::rateLimited(retryAfter) : Response::ok("finally");
        });
        auto [request, body] = Request::makeByteArray(server->url("/rl"));
        request->setRetryOnRateLimit(true);
        request->setNetwork(nam);
        QSignalSpy finished(request.get(), &Task::finished);
        // The timer is a child of the request, found by its object name, and exists before
        // start(). Renaming it breaks the rate limit tests.
        auto* timer = request->findChild<QTimer*>("retryTimer");
        QVERIFY(timer);
        request->start();
        QTRY_VERIFY_WITH_TIMEOUT(timer->isActive(), 10000);
        // The interval is read in milliseconds and not measured, so a row with a wait of 30
        // seconds takes no longer than the others.
        QVERIFY(timer->interval() >= minSeconds * 1000 && timer->interval() <= maxSeconds * 1000);
        QVERIFY(request->getStatus().startsWith("Rate Limited: Waiting"));
        QVERIFY(finished.isEmpty());
        // Starting the timer again with 0 replaces the running wait, so it fires as soon as the
        // event loop runs and the request continues as if the time had passed.
        timer->start(0);  // skip the wait
        QVERIFY(finished.wait(10000));
        QVERIFY(request->wasSuccessful());
        QCOMPARE(*body, QByteArray("finally"));
    }

    void rateLimitGivesUp_data()
    {
        QTest::addColumn<QByteArray>("retryAfter");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<int>("seconds");
        // A wait of more than 60 seconds is not begun: the first answer asks for 120, and the
        // request fails at once with that number in its reason.
        QTest::newRow("wait above a minute") << QByteArray("120") << 1 << 120;
        // Without a header the wait doubles: 10, 20 and 40 seconds are waited out, and the fourth
        // answer would need 80, which is above a minute. So there are 4 requests, and the reason
        // says 80.
        QTest::newRow("doubling reaches 80") << QByteArray() << 4 << 80;
        // A wait named by the server is not doubled, so it stays at 1 second and does not pass the
        // minute. Here the number of attempts is the limit: the fifth refusal ends the request.
        QTest::newRow("fifth answer") << QByteArray("1") << 5 << 1;
    }
    void rateLimitGivesUp()
    {
        QFETCH(QByteArray, retryAfter);
        QFETCH(int, attempts);
        QFETCH(int, seconds);
        server->setHandler([&](const TestHttpServer::Request&) { return Response::rateLimited(retryAfter); });
        auto [request, body] = Request::makeByteArray(server->url("/rl"));
        request->setRetryOnRateLimit(true);
        request->setNetwork(nam);
        QSignalSpy failed(request.get(), &Task::failed);
        auto* timer = request->findChild<QTimer*>("retryTimer");
        request->start();
        for (int i = 1; i < attempts; ++i) {
            QTRY_VERIFY_WITH_TIMEOUT(timer->isActive(), 10000);
            timer->start(0);
            // Waiting for the next request to arrive matters: without it the loop could find the
            // timer still active from start(0) and take that for the next wait.
            QTRY_VERIFY_WITH_TIMEOUT(server->requests().size() == i + 1, 10000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
        QCOMPARE(server->requests().size(), attempts);
        QVERIFY2(request->failReason().startsWith(QString("Request Rate Limited for %1 second(s): Retry After ").arg(seconds)),
                 qPrintable(request->failReason()));
    }

    void rateLimitWithoutOptionIsAnError()
    {
        server->setResponse("/rl", Response::rateLimited("5"));
        auto [request, body] = Request::makeByteArray(server->url("/rl"));
        QCOMPARE(run(request), QString("failed"));
        // Without the option 429 is an ordinary failure, without a second attempt, and the status
        // stays readable so that a caller can decide for itself.
        QCOMPARE(request->replyStatusCode(), 429);
    }

    void abortDuringRateLimitWait()
    {
        server->setResponse("/rl", Response::rateLimited("30"));
        auto [request, body] = Request::makeByteArray(server->url("/rl"));
        request->setRetryOnRateLimit(true);
        request->setNetwork(nam);
        QSignalSpy aborted(request.get(), &Task::aborted);
        auto* timer = request->findChild<QTimer*>("retryTimer");
        request->start();
        QTRY_VERIFY_WITH_TIMEOUT(timer->isActive(), 10000);
        // No transfer is under way during the wait, so no reply can bring the end. abort() has to
        // stop the timer and send the signal itself, which is why the count is checked right after
        // the call.
        QVERIFY(request->abort());
        QCOMPARE(aborted.size(), 1);
        QVERIFY(!timer->isActive());
    }

    void abortRunningTransfer()
    {
        auto stall = Response::ok("x");
        stall.stall = true;
        server->setResponse("/stall", stall);
        auto [request, body] = Request::makeByteArray(server->url("/stall"));
        request->setNetwork(nam);
        QSignalSpy aborted(request.get(), &Task::aborted);
        QSignalSpy finished(request.get(), &Task::finished);
        request->start();
        // Aborting before the request has reached the server would test a different case. The
        // stalled answer then keeps the transfer open until the abort.
        QTRY_COMPARE_WITH_TIMEOUT(server->requests().size(), 1, 10000);
        QVERIFY(request->abort());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QCOMPARE(aborted.size(), 1);
    }

    // An observer of the request's status may abort it as it starts (a
    // dialog's Cancel): it still ends, once, as aborted.
    void abortFromTheStartingStatus()
    {
        auto stall = Response::ok("x");
        stall.stall = true;
        server->setResponse("/stall", stall);
        auto [request, body] = Request::makeByteArray(server->url("/stall"));
        QSignalSpy aborted(request.get(), &Task::aborted);
        QSignalSpy finished(request.get(), &Task::finished);
        // The lambda captures a plain pointer. An owning one, stored in a connection of the
        // request itself, would keep the request alive through itself. abort() may be called more
        // than once here, as it is tied to each status the request reports.
        connect(request.get(), &Task::status, this, [request = request.get()] { request->abort(); });
        QCOMPARE(run(request), QString("aborted"));
        // The counts below are worth something only after a pause, since a second end sent through
        // the event loop would arrive after run() has returned.
        QTest::qWait(100);  // a second end would come by now
        QCOMPARE(finished.size(), 1);
        QCOMPARE(aborted.size(), 1);
    }

    // The time-out counts silence: a body that keeps coming may take longer
    // than it, one that stops fails, and its reason names the server.
    void transferTimeoutCountsSilence_data()
    {
        QTest::addColumn<QString>("sending");
        QTest::addColumn<QString>("end");
        QTest::newRow("slow but steady, longer than the time-out") << "paced" << "succeeded";
        QTest::newRow("half the body, then nothing") << "held" << "failed";
        QTest::newRow("no answer at all") << "stalled" << "failed";
    }
    void transferTimeoutCountsSilence()
    {
        QFETCH(QString, sending);
        QFETCH(QString, end);
        env->timeoutSeconds = 2;
        auto response = Response::ok(QByteArray(12, 'x'));
        if (sending == "paced") {
            // Three seconds in all, a piece every quarter second.
            response.paceMs = 250;
            // One byte per piece makes 12 pieces for the 12 bytes: 12 x 250 ms is 3 seconds,
            // longer than the time-out of 2, while no gap comes near it.
            response.paceBytes = 1;
        } else if (sending == "held") {
            response.holdAfter = 6;
        } else {
            response.stall = true;
        }
        server->setResponse("/slow", response);
        auto [request, body] = Request::makeByteArray(server->url("/slow"));
        QCOMPARE(run(request), end);
        if (end == "succeeded") {
            QCOMPARE(*body, QByteArray(12, 'x'));
            return;
        }
        // The local name hides the member of the same name, hence this->server. The port is part
        // of the text because the test server's port is not fixed in the tests.
        const QString server = QStringLiteral("127.0.0.1:%1").arg(this->server->port());
        QCOMPARE(request->failReason(), "The transfer of slow was stopped: " + server + " sent nothing for 2 second(s).");
    }

    // A file its address names by a hash is told by the name it is known by.
    void stalledTransferNamesTheFileAsKnown()
    {
        env->timeoutSeconds = 1;
        Response stalled;
        stalled.stall = true;
        server->setResponse("/ab/ab12cd34", stalled);
        auto [request, body] = Request::makeByteArray(server->url("/ab/ab12cd34"));
        // Without a display name the reason would say "ab12cd34", the last part of the address, as
        // the "slow" of the test above. The name given here takes its place in the text, not in
        // the request.
        request->setDisplayName("minecraft/sounds/cave1.ogg");
        QCOMPARE(run(request), QString("failed"));
        const QString server = QStringLiteral("127.0.0.1:%1").arg(this->server->port());
        QCOMPARE(request->failReason(),
                 "The transfer of minecraft/sounds/cave1.ogg was stopped: " + server + " sent nothing for 1 second(s).");
    }

    // The progress text is for people watching a transfer: one over within a
    // quarter second has none, a longer one ends with its full size.
    void progressTextOnlyForLongerTransfers_data()
    {
        QTest::addColumn<int>("paceMs");
        QTest::addColumn<bool>("shown");
        QTest::newRow("at once") << 0 << false;
        // Six bytes at one per 100 ms take about 600 ms, well past the quarter second, so the text
        // has to appear.
        QTest::newRow("a piece every 100 ms") << 100 << true;
    }
    void progressTextOnlyForLongerTransfers()
    {
        QFETCH(int, paceMs);
        QFETCH(bool, shown);
        auto response = Response::ok(QByteArray(6, 'x'));
        if (paceMs > 0) {
            response.paceMs = paceMs;
            response.paceBytes = 1;
        }
        server->setResponse("/file", response);
        auto [request, body] = Request::makeByteArray(server->url("/file"));
        QSignalSpy details(request.get(), &Task::details);
        QCOMPARE(run(request), QString("succeeded"));
        QCOMPARE(*body, QByteArray(6, 'x'));
        QCOMPARE(details.isEmpty(), !shown);
        if (shown) {
            const QString size = humanReadableFileSize(6, false, 1);
            // The details may have several lines and the first holds the amounts. At the end both
            // sides of the slash are the full size, and the expected text comes from the
            // launcher's own formatter so that the test does not fix the format.
            QCOMPARE(request->getDetails().section(QLatin1Char('\n'), 0, 0), size + " / " + size);
        }
    }

    // Qt's own texts for a failed connection do not say which server it was.
    void networkFailureNamesTheServer()
    {
        auto cut = Response::ok(QByteArray(1000, 'x'));
        // The length declared is 1000 bytes and the connection closes after 10, so the failure is
        // reported by Qt. Just the part before Qt's own text is compared, since that text may
        // vary.
        cut.cutAfter = 10;
        server->setResponse("/cut", cut);
        auto [request, body] = Request::makeByteArray(server->url("/cut"));
        QCOMPARE(run(request), QString("failed"));
        QVERIFY2(request->failReason().startsWith(QStringLiteral("The transfer from 127.0.0.1:%1 failed: ").arg(server->port())),
                 qPrintable(request->failReason()));
    }

    // A body shorter than its declared length failed, also when the reply
    // reports no error; a decoded body is not held to the encoded length.
    void bodyShorterThanDeclaredFails_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("declared");
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QString>("end");
        QTest::newRow("nothing of 1000") << QByteArray() << qint64(1000) << QByteArray() << "failed";
        QTest::newRow("5 of 6") << QByteArray("hello") << qint64(6) << QByteArray() << "failed";
        QTest::newRow("whole") << QByteArray("hello") << qint64(5) << QByteArray() << "succeeded";
        QTest::newRow("no length") << QByteArray("hello") << qint64(-1) << QByteArray() << "succeeded";
        // "identity" means that the body is not encoded, so its length still has to match: 4 of 5
        // bytes is a failure.
        QTest::newRow("identity") << QByteArray("hell") << qint64(5) << QByteArray("identity") << "failed";
        // Qt unpacks gzip by itself, and the declared length counts the packed bytes. 5 bytes read
        // against 30 declared therefore say nothing about a loss, and the body is accepted.
        QTest::newRow("decoded gzip") << QByteArray("hello") << qint64(30) << QByteArray("gzip") << "succeeded";
    }
    void bodyShorterThanDeclaredFails()
    {
        QFETCH(QByteArray, body);
        QFETCH(qint64, declared);
        QFETCH(QByteArray, encoding);
        QFETCH(QString, end);
        // Declared before the request, so it is destroyed after it, and the request does not
        // outlive the manager it was given.
        EndedReplyNetwork network;
        network.body = body;
        network.declared = declared;
        network.encoding = encoding;
        // Nothing connects to this address, because the manager builds its reply in memory. It is
        // there for the failure text, which names host and port.
        auto [request, received] = Request::makeByteArray(QUrl("http://127.0.0.1:9/file"));
        request->setNetwork(&network);
        QSignalSpy finished(request.get(), &Task::finished);
        QSignalSpy ok(request.get(), &Task::succeeded);
        request->start();
        QVERIFY(finished.wait(10000));
        QCOMPARE(ok.isEmpty() ? QString("failed") : QString("succeeded"), end);
        if (end == "failed")
            QCOMPARE(request->failReason(), QStringLiteral("The transfer from 127.0.0.1:9 ended after %1 of %2 bytes.")
                                                .arg(body.size())
                                                .arg(declared));
        else
            QCOMPARE(*received, body);
    }

    // A body kept in memory stops at its bound, whether its length was
    // declared (the tests' server) or is only known once the body passed it
    // (a reply without a length).
    void inMemoryBodyStopsAtItsBound_data()
    {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("declared");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("sink");
        QTest::addColumn<QString>("end");
        QTest::newRow("within, declared") << qint64(4096) << true << QString() << "bytes" << "succeeded";
        QTest::newRow("within, not declared") << qint64(4096) << false << QString() << "bytes" << "succeeded";
        QTest::newRow("past, declared") << qint64(64 * 1024 * 1024) << true << QString("The test manifest") << "bytes" << "failed";
        // 65 KiB is one KiB above the limit of 64 set below. With no length declared, the excess
        // shows only after 65536 bytes have been read, so this row covers the count kept during
        // the transfer.
        QTest::newRow("past, not declared") << qint64(65 * 1024) << false << QString() << "bytes" << "failed";
        // A file download whose validator keeps the body to parse it.
        QTest::newRow("file, within") << qint64(4096) << true << QString("The test list") << "file" << "succeeded";
        QTest::newRow("file, past, declared")
            << qint64(64 * 1024 * 1024) << true << QString("The test list") << "file" << "failed";
        QTest::newRow("file, past, not declared") << qint64(65 * 1024) << false << QString("The test list") << "file" << "failed";
    }
    void inMemoryBodyStopsAtItsBound()
    {
        QFETCH(qint64, length);
        QFETCH(bool, declared);
        QFETCH(QString, what);
        QFETCH(QString, sink);
        QFETCH(QString, end);
        env->bodyLimit = 64 * 1024;
        server->setResponse("/big", Response::streamed(length));
        EndedReplyNetwork undeclared;
        undeclared.body = QByteArray(length, 'x');
        QTemporaryDir folder;
        const QString target = folder.filePath("list.json");
        // The byte array lives with its request: the file row replaces it and reads none.
        auto [request, body] = Request::makeByteArray(server->url("/big"), 0, { Net::BodyKind::Manifest, what });
        if (sink == "file") {
            // The new request has no body limit of its own; the bound comes from the validator
            // added next. Assigning to request releases the one made above, which was not started.
            request = Request::makeFile(server->url("/big"), target);
            request->addValidator(new KeepingValidator({ Net::BodyKind::Index, what }));
        }
        if (!declared)
            nam = &undeclared;
        QCOMPARE(run(request), end);
        if (end == "succeeded") {
            // The size on disk is compared for the file rows and the bytes in memory for the
            // others; body must not be read in the file rows.
            QCOMPARE(sink == "file" ? QFileInfo(target).size() : body->size(), length);
            return;
        }
        // Without a name for the content the reason falls back to "The server's answer". The limit
        // of 65536 bytes is shown as 64.00 KiB.
        QCOMPARE(request->failReason(), QStringLiteral("%1 is larger than 64.00 KiB; the transfer was stopped.")
                                            .arg(what.isEmpty() ? QStringLiteral("The server's answer") : what));
        // Nothing of it is kept: no bytes, no file.
        if (sink == "bytes")
            QVERIFY(body->isEmpty());
        else
            QVERIFY(!QFileInfo::exists(target));
        // The same body would come again: its job does not fetch it again.
        QVERIFY(request->isFinalFailure());
        // Stopped at once, not read to its end nor left to the silence time-out.
        if (declared)
            QVERIFY(request->getProgress() < length);
    }

    void serverErrorBodyIsRedactedInLog()
    {
        server->setResponse("/e", Response::withStatus(500, R"({"error":"x","access_token":"leakme"})"));
        // A second secret is put into the address itself, because a log line about a failure is
        // likely to name the address as well as the body.
        auto [request, body] = Request::makeByteArray(QUrl(server->url("/e").toString() + "?api_key=urlsecret"));
        g_log.clear();
        auto previous = qInstallMessageHandler(captureLog);
        const QString end = run(request);
        // The old handler is put back before any check. A failing QCOMPARE returns from the
        // function, and the capturing handler would then stay installed for the tests that follow.
        qInstallMessageHandler(previous);
        QCOMPARE(end, QString("failed"));
        const QString all = g_log.join('\n');
        // This has to hold for the two checks below to mean anything: if the body were not logged
        // at all, the secrets would be missing for the wrong reason.
        QVERIFY(all.contains("Response from server:"));
        QVERIFY2(!all.contains("leakme"), qPrintable(all));
        QVERIFY2(!all.contains("urlsecret"), qPrintable(all));
    }
};

// Creates a QCoreApplication without a GUI; the timers, the local server and each wait in these
// tests depend on its event loop.
QTEST_GUILESS_MAIN(RequestTest)
#include "RequestTest.moc"
