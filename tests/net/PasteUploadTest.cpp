/*
 * Checks how a log text becomes an upload to one of four paste services and how the service's
 * answer becomes a link. A Type built from a number makes a pair: a request and a link that starts
 * empty. Running the request posts the masked text to a local TestHttpServer, and a good answer
 * fills the link. The address and parser tests send nothing and compare what make and parseReply
 * return. Tests that send go through pasteUploadRunRequest, or a NetJob for the retry pass, and
 * then read what the server recorded, so the server's answer has to be set before the request
 * starts.
 */
#include "MultipartForm.h"
#include "RecordingJobFailurePrompt.h"
#include "TestHttpServer.h"

#include "net/NetJob.h"
#include "net/PasteUpload.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using PasteUpload::Type;
using Response = TestHttpServer::Response;

namespace {
// A log with a token in it; the token must never reach the service.
const QString kSecret = QStringLiteral("s3xc0aTnd7yJjfwm");
// The text holds characters that a form or URL encoding changes when it is done carelessly: '+',
// '&', '%', '#', '=', spaces, line ends and a letter outside ASCII. A body that loses or swaps one
// of them no longer matches this text in requestShape.
QString sampleLog()
{
    // arg() replaces the marker %1 and nothing else here: the percent sign in "100% done" is
    // followed by a space, not a digit, so it stays in the log as a literal '%'.
    return QStringLiteral("[12:00:01] Starting C++ & Java game, 100% done\n"
                          "accessToken=%1 --userType msa\n"
                          "Unicode: caf\u00e9 #1 a=b\n")
        .arg(kSecret);
}

// True means that the request ended, not that it succeeded, so a caller that cares about the
// outcome spies on succeeded or failed as well. False means that ten seconds passed without an
// end.
bool pasteUploadRunRequest(const Net::Request::Ptr& request, QNetworkAccessManager* nam)
{
    request->setNetwork(nam);
    // The spy has to exist before start(). A request may end inside start(), and wait() sees just
    // the signals that come after it is called, so the last line looks at the recorded ones first.
    QSignalSpy finished(request.get(), &Task::finished);
    request->start();
    return !finished.isEmpty() || finished.wait(10000);
}

// Form body (a=b&c=d, percent-encoded) as read by a server.
QString formValue(const QByteArray& body, const QByteArray& name)
{
    // Splitting comes before decoding, so an '&' inside a value does no harm: "content=a%26b"
    // stays one item and decodes to "a&b". Decoding first would cut the value in two.
    for (const QByteArray& item : body.split('&')) {
        if (item.startsWith(name + '='))
            return QUrl::fromPercentEncoding(item.mid(name.size() + 1));
    }
    // A missing field gives a null string, which compares equal to an empty one, so a caller
    // cannot tell an absent field from a field without a value.
    return {};
}
}  // namespace

// Each test function and each data row gets a server and a network manager of its own, so the
// request counts checked below start at zero and no open connection carries over between rows.
class PasteUploadTest : public QObject {
    Q_OBJECT

    TestHttpServer* server = nullptr;
    QNetworkAccessManager* nam = nullptr;

private slots:
    void init()
    {
        // Qt Test calls init() before each row and still calls cleanup() when a check in the row
        // fails, which is why the pointers are owned by this pair of functions and not by the test
        // bodies.
        server = new TestHttpServer;
        QVERIFY(server->listen());
        nam = new QNetworkAccessManager;
    }
    void cleanup()
    {
        // The manager goes first: it is the client side, and the server its connections lead to is
        // still there while it is torn down.
        delete nam;
        delete server;
    }

    void typeFromNumber_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("hasDefaultBase");
        QTest::newRow("file upload") << 0 << int(PasteUpload::FileUpload) << true;
        QTest::newRow("mclogs") << 3 << int(PasteUpload::Mclogs) << true;
        // The kinds run from 0 to 3, so 4 is the first number past the end. It and the numbers far
        // outside the range must come out as Unknown, which has no default address.
        QTest::newRow("four") << 4 << int(PasteUpload::Unknown) << false;
        QTest::newRow("negative") << -1 << int(PasteUpload::Unknown) << false;
        QTest::newRow("large") << 300 << int(PasteUpload::Unknown) << false;
    }
    void typeFromNumber()
    {
        QFETCH(int, number);
        QFETCH(int, kind);
        QFETCH(bool, hasDefaultBase);
        const Type type(number);
        QCOMPARE(int(type.kind()), kind);
        QCOMPARE(!type.defaultBase().isEmpty(), hasDefaultBase);
        if (hasDefaultBase) {
            QVERIFY(type.defaultBase().startsWith("https:"));
            // The paths are appended to the base as they are. With a base ending in '/',
            // Hastebin's "/documents" would give "//documents", as the trailing slash row of
            // requestAddress shows.
            QVERIFY(!type.defaultBase().endsWith('/'));
        }
    }

    void requestAddress_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        // typeInfos() is indexed by the kind's number. Taking the default addresses from it keeps
        // the rows right when a default changes, while the paths after them are spelled out here
        // on purpose.
        const QString gg = PasteUpload::typeInfos()[PasteUpload::PasteGG].defaultBase;
        const QString mclogs = PasteUpload::typeInfos()[PasteUpload::Mclogs].defaultBase;
        const QString hastebin = PasteUpload::typeInfos()[PasteUpload::Hastebin].defaultBase;
        QTest::newRow("file upload posts to the base") << 0 << "http://paste.test" << "http://paste.test";
        QTest::newRow("hastebin") << 1 << "http://paste.test" << "http://paste.test/documents";
        QTest::newRow("hastebin, trailing slash kept") << 1 << "http://paste.test/" << "http://paste.test//documents";
        QTest::newRow("hastebin default") << 1 << "" << hastebin + "/documents";
        // Paste.gg has a separate API host for its default address. The default base and an empty
        // one both lead there, while a custom base gets "/api/v1/pastes" appended.
        QTest::newRow("pastegg default uses the API host") << 2 << gg << PasteUpload::pasteGGApiUrl();
        QTest::newRow("pastegg empty base") << 2 << "" << PasteUpload::pasteGGApiUrl();
        QTest::newRow("pastegg custom") << 2 << "http://paste.test" << "http://paste.test/api/v1/pastes";
        // The default is recognised by an exact comparison, so the same address in capitals counts
        // as a custom base and gets the path appended. Both sides are then compared as QUrl, which
        // ignores the case of scheme and host.
        QTest::newRow("pastegg default, other case") << 2 << gg.toUpper() << gg.toUpper() + "/api/v1/pastes";
        QTest::newRow("mclogs default") << 3 << "" << mclogs + "/1/log";
    }
    void requestAddress()
    {
        QFETCH(int, kind);
        QFETCH(QString, base);
        QFETCH(QString, expected);
        auto [request, link] = Type(kind).make(QStringLiteral("log"), base);
        QVERIFY(request);
        QVERIFY(link);
        QCOMPARE(request->url(), QUrl(expected, QUrl::TolerantMode));
        QCOMPARE(request->method(), Net::Method::POST);
        // No option bits are set, so an upload neither asks for the API headers nor waits and
        // tries again on a rate limit.
        QCOMPARE(request->options(), 0);
        // make() hands out the link before anything is sent. It stays empty until the answer has
        // been parsed, so a caller must not read it before the request succeeded.
        QVERIFY(link->isEmpty());
    }

    // What each kind sends: method, path, content type, and a body that carries
    // the redacted text intact.
    void requestShape_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("file upload") << 0 << QByteArray("/") << QByteArray("multipart/form-data");
        QTest::newRow("hastebin") << 1 << QByteArray("/documents") << QByteArray("text/plain");
        QTest::newRow("pastegg") << 2 << QByteArray("/api/v1/pastes") << QByteArray("application/json");
        QTest::newRow("mclogs") << 3 << QByteArray("/1/log") << QByteArray("application/x-www-form-urlencoded");
    }
    void requestShape()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, contentType);
        // "{}" is no useful answer for these services, and some of the kinds fail on it. That does
        // not matter here: the helper accepts either end, and the checks look at what the server
        // received.
        server->setHandler([](const TestHttpServer::Request&) { return Response::ok("{}"); });
        // The file-upload kind posts to the base itself.
        QString base = server->url(QStringLiteral("/")).toString();
        // The server's address for "/" ends in a slash. File upload needs it, because it posts to
        // the base itself and the row expects the path "/". The other kinds append a path that
        // starts with a slash, so for them it is cut off.
        if (kind != PasteUpload::FileUpload)
            base.chop(1);
        auto [request, link] = Type(kind).make(sampleLog(), base);
        QVERIFY(pasteUploadRunRequest(request, nam));

        QCOMPARE(server->requests().size(), 1);
        const auto received = server->lastRequest();
        QCOMPARE(received.method, QByteArray("POST"));
        QCOMPARE(received.path, path);
        const QByteArray type = received.header("Content-Type");
        QVERIFY2(type.startsWith(contentType), type.constData());
        // The raw bytes are searched before any decoding, so the token is caught anywhere in the
        // body, also outside the field that carries the log.
        QVERIFY(!received.body.contains(kSecret.toUtf8()));
        QVERIFY(!received.body.contains("Bearer"));

        QString sent;
        switch (kind) {
        case PasteUpload::FileUpload: {
            const auto parts = parseMultipart(type, received.body);
            QCOMPARE(parts.size(), 1);
            QCOMPARE(parts[0].header("Content-Type"), QByteArray("text/plain"));
            QCOMPARE(parts[0].header("Content-Disposition"), QByteArray(R"(form-data; name="file"; filename="log.txt")"));
            sent = QString::fromUtf8(parts[0].body);
            break;
        }
        case PasteUpload::Hastebin:
            sent = QString::fromUtf8(received.body);
            break;
        case PasteUpload::PasteGG: {
            QJsonParseError error;
            const auto document = QJsonDocument::fromJson(received.body, &error);
            QCOMPARE(error.error, QJsonParseError::NoError);
            // A line end inside the log is escaped in JSON as a backslash and an 'n'. A real line
            // end followed by four spaces can therefore come from the formatting alone, not from
            // the text that was sent.
            QVERIFY(received.body.contains("\n    "));  // indented
            const QJsonObject paste = document.object();
            const QString expires = paste.value("expires").toString();
            QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$").match(expires).hasMatch(),
                     qPrintable(expires));
            // daysTo() counts midnights, not spans of 24 hours. For an expiry 100 days ahead it
            // gives 100, or 99 when midnight passes between making the request and this line, so
            // both values are accepted.
            const qint64 days = QDateTime::currentDateTimeUtc().daysTo(QDateTime::fromString(expires, Qt::ISODate));
            QVERIFY(days >= 99 && days <= 100);
            const QJsonArray files = paste.value("files").toArray();
            QCOMPARE(files.size(), 1);
            const QJsonObject file = files[0].toObject();
            QCOMPARE(file.value("name").toString(), QStringLiteral("log.txt"));
            QCOMPARE(file.value("content").toObject().value("format").toString(), QStringLiteral("text"));
            sent = file.value("content").toObject().value("value").toString();
            break;
        }
        case PasteUpload::Mclogs:
            QVERIFY(received.body.startsWith("content="));
            // A form may write a space as '+', but formValue() decodes percent escapes alone and
            // would leave that '+' in the text. So spaces have to arrive as %20 and the pluses of
            // "C++" as %2B.
            QVERIFY(!received.body.contains('+'));
            QVERIFY(!received.body.contains(' '));
            sent = formValue(received.body, "content");
            break;
        }
        // Everything but the secret arrives exactly as written.
        QVERIFY2(!sent.contains(kSecret), qPrintable(sent));
        // What replaces the token is left open here and is checked in makeAppliesTheLogMasks. The
        // text is compared in two parts: up to and including "accessToken=", and from " --userType
        // msa" to the end.
        QString expected = sampleLog();
        const qsizetype at = expected.indexOf(kSecret);
        QCOMPARE(sent.left(at), expected.left(at));
        QVERIFY(sent.endsWith(expected.mid(at + kSecret.size())));
    }

    // Both masks apply: the log rules (user folders, the game's token
    // argument) and the redaction of secret fields.
    void makeAppliesTheLogMasks()
    {
        server->setHandler([](const TestHttpServer::Request&) { return Response::ok(R"({"key":"k"})"); });
        QString base = server->url(QStringLiteral("/")).toString();
        base.chop(1);
        auto [request, link] = Type(PasteUpload::Hastebin)
                                   .make(QStringLiteral("at /home/alice/x --accessToken abc.def\naccessToken=zzz9"), base);
        QVERIFY(pasteUploadRunRequest(request, nam));
        // The two masks leave different marks, so one comparison shows that both ran and that
        // neither spoiled the other's result: "alice" and "abc.def" become eight asterisks, and
        // "zzz9" becomes "<redacted>".
        QCOMPARE(server->lastRequest().body,
                 QByteArray("at /home/********/x --accessToken ********\naccessToken=<redacted>"));
    }

    void unknownKindSendsNothing()
    {
        // make() returns a request for an unknown kind too. The failure arrives through the usual
        // signals with its reason, so callers need no separate check of the kind before they start
        // it.
        auto [request, link] = Type(4).make(QStringLiteral("log"), server->url("/").toString());
        QSignalSpy failed(request.get(), &Task::failed);
        QVERIFY(pasteUploadRunRequest(request, nam));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed[0][0].toString(), QStringLiteral("Unknown paste type"));
        QVERIFY(server->requests().isEmpty());
        QVERIFY(link->isEmpty());
    }

    // The parser, given a base of "http://paste.test" and the address it posted to.
    void parseReply_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected");  // the link, or the failure text
        const QString addr = QStringLiteral("http://paste.test/x");
        const QString malformed = QStringLiteral("Error: %1 returned a malformed response body").arg(addr);
        // Just the beginning of the message is fixed. What follows "at: " depends on the JSON
        // parser and the body, so parseReply() compares these rows with startsWith().
        const QString notJson = QStringLiteral("expected JSON but got an invalid response. Error: Document: "
                                               "Error parsing JSON at: ");

        QTest::newRow("file upload trims") << 0 << QByteArray("  http://paste.test/abc \n") << true
                                           << "http://paste.test/abc";
        // An empty answer counts as a success with an empty link, and so does a Mclogs success
        // without a url. Code that shows the link has to allow for an empty one.
        QTest::newRow("file upload empty") << 0 << QByteArray() << true << "";

        QTest::newRow("hastebin key") << 1 << QByteArray(R"({"key":"abc"})") << true << "http://paste.test/abc";
        // Values are not converted: a number as the key, or the text "true" as the Mclogs success
        // flag further down, is treated as a malformed answer, just like a body whose top level is
        // an array.
        QTest::newRow("hastebin numeric key") << 1 << QByteArray(R"({"key":12})") << false << malformed;
        QTest::newRow("hastebin array") << 1 << QByteArray(R"(["key"])") << false << malformed;
        QTest::newRow("hastebin not json") << 1 << QByteArray("<html>") << false
                                           << "Failed to parse response from hastebin server: " + notJson;

        QTest::newRow("pastegg success") << 2 << QByteArray(R"({"status":"success","result":{"id":"X1"}})") << true
                                         << "http://paste.test/p/anonymous/X1";
        QTest::newRow("pastegg success without result") << 2 << QByteArray(R"({"status":"success"})") << true
                                                        << "http://paste.test/p/anonymous/";
        QTest::newRow("pastegg status case matters")
            << 2 << QByteArray(R"({"status":"SUCCESS","error":"e1","message":"m"})") << false
            << QStringLiteral("Error: %1 returned an error code: e1\nError message: m").arg(addr);
        // The error code is still reported when the message is not a string; the message then
        // reads "none". Without any status the whole answer counts as malformed.
        QTest::newRow("pastegg numeric message")
            << 2 << QByteArray(R"({"status":"error","error":"bad","message":5})") << false
            << QStringLiteral("Error: %1 returned an error code: bad\nError message: none").arg(addr);
        QTest::newRow("pastegg no status") << 2 << QByteArray(R"({"result":{}})") << false << malformed;
        QTest::newRow("pastegg array") << 2 << QByteArray("[]") << false << malformed;
        QTest::newRow("pastegg not json") << 2 << QByteArray("oops") << false
                                          << "Failed to parse response from pasteGG server: " + notJson;

        // The body writes its slashes as "\/", which JSON allows. The link must come out with
        // plain slashes, so it has to be read through the JSON parser and not cut from the raw
        // body.
        QTest::newRow("mclogs success") << 3 << QByteArray(R"({"success":true,"url":"https:\/\/l.test\/a"})") << true
                                        << "https:" "//l.test/a";
        QTest::newRow("mclogs success without url") << 3 << QByteArray(R"({"success":true})") << true << "";
        QTest::newRow("mclogs failure") << 3 << QByteArray(R"({"success":false,"error":"too big"})") << false
                                        << QStringLiteral("Error: %1 returned an error: too big").arg(addr);
        QTest::newRow("mclogs string success") << 3 << QByteArray(R"({"success":"true"})") << false << malformed;
        QTest::newRow("mclogs array") << 3 << QByteArray("[true]") << false << malformed;
        QTest::newRow("mclogs not json") << 3 << QByteArray("{") << false
                                         << "Failed to parse response from mclogs server: " + notJson;

        QTest::newRow("unknown") << 4 << QByteArray("anything") << false << "Unknown paste type";
    }
    void parseReply()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, expected);
        const auto result = PasteUpload::parseReply(Type(kind), QStringLiteral("http://paste.test"),
                                                    QUrl(QStringLiteral("http://paste.test/x")), body);
        // This comparison has to come first: it leaves the function on a mismatch, so below it the
        // value is read when there is one and the error when there is none.
        QCOMPARE(result.has_value(), ok);
        if (ok)
            QCOMPARE(*result, expected);
        else if (expected.contains("Error parsing JSON at: "))
            QVERIFY2(result.error().startsWith(expected), qPrintable(result.error()));
        else
            QCOMPARE(result.error(), expected);
    }

    void linkFilledOnSuccess()
    {
        server->setResponse("/documents", Response::ok(R"({"key":"k42"})", "application/json"));
        const QString base = server->url("/").toString().chopped(1);
        auto [request, link] = Type(PasteUpload::Hastebin).make(QStringLiteral("hello"), base);
        QSignalSpy succeeded(request.get(), &Task::succeeded);
        QVERIFY(pasteUploadRunRequest(request, nam));
        QCOMPARE(succeeded.size(), 1);
        // The key from the answer is joined to the base that make() was given, not to the address
        // that was posted to, which ends in "/documents".
        QCOMPARE(*link, base + "/k42");
    }

    void failureKeepsLinkEmpty_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The body of this row claims success, yet the status is 500: the status decides, and the
        // body must not fill the link. In the next row the status is fine and the body itself
        // reports the failure.
        QTest::newRow("server error") << 500 << QByteArray(R"({"success":true,"url":"x"})");
        QTest::newRow("service error") << 200 << QByteArray(R"({"success":false,"error":"no"})");
    }
    void failureKeepsLinkEmpty()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        server->setResponse("/1/log", Response::withStatus(status, body));
        auto [request, link] = Type(PasteUpload::Mclogs).make(QStringLiteral("hello"),
                                                              server->url("/").toString().chopped(1));
        QSignalSpy failed(request.get(), &Task::failed);
        QVERIFY(pasteUploadRunRequest(request, nam));
        QCOMPARE(failed.size(), 1);
        QVERIFY(link->isEmpty());
    }

    // An upload cut off is not sent again on its own; when the user asks,
    // the retry pass sends the whole form again, not an exhausted one.
    void retryPassSendsTheFormAgain()
    {
        RecordingJobFailurePrompt prompt;
        Net::JobFailurePrompt::Scoped installed(&prompt);
        int calls = 0;
        server->setHandler([&calls](const TestHttpServer::Request&) {
            if (++calls == 1) {
                // The answer promises 100 bytes, and the connection is cut before the first of
                // them. The upload has reached the server by then, so sending it again unasked
                // could create a second paste.
                auto cut = Response::streamed(100);
                cut.cutAfter = 0;
                return cut;
            }
            return Response::ok("http://paste.test/done");
        });
        auto [request, link] = Type(PasteUpload::FileUpload).make(QStringLiteral("line one\nline two"),
                                                                  server->url("/up").toString());
        NetJob job(QStringLiteral("Log Upload"), nam);
        job.addNetAction(request);
        QSignalSpy succeeded(&job, &Task::succeeded);
        job.start();
        // The report shows that the job has stopped and is asking the user. The server's count is
        // still 1 at that point, which rules out a silent second attempt before the question.
        QTRY_COMPARE_WITH_TIMEOUT(prompt.reports.size(), 1, 10000);
        QCOMPARE(server->requests().size(), 1);
        // This gives the user's answer, yes, to the question the job left open, and so starts the
        // retry pass.
        prompt.pending(true);
        QVERIFY(succeeded.wait(10000));
        QCOMPARE(server->requests().size(), 2);
        // Both recorded requests are parsed, not just the second. A form device read to its end by
        // the first attempt would give the second one an empty or missing part.
        for (const auto& received : server->requests()) {
            const auto parts = parseMultipart(received.header("Content-Type"), received.body);
            QCOMPARE(parts.size(), 1);
            QCOMPARE(parts[0].body, QByteArray("line one\nline two"));
        }
        QCOMPARE(*link, QStringLiteral("http://paste.test/done"));
    }
};

// This main function creates a QCoreApplication, whose event loop the network manager, the local
// server and the waiting spies need. No window is shown, so no GUI application is required.
QTEST_GUILESS_MAIN(PasteUploadTest)
#include "PasteUploadTest.moc"
