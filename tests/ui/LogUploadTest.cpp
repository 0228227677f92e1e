/*
 * Runs the paste upload against a local test server with scripted message boxes, and checks what
 * is asked, sent, shown and copied. A test picks the service kind and base in the settings, lists
 * button answers by box title and starts the upload, which reports through a callback once the
 * event loop runs. init() builds a fresh server, settings, services and parent widget for each
 * test or data row, and cleanup() takes them down in reverse.
 */
#include "TestEnv.h"
#include "TestServices.h"
#include "DialogAnswers.h"
#include "NestedLoop.h"

#include "core/settings/INISettingsObject.h"
#include "net/Environment.h"
#include "net/PasteUpload.h"
#include "ui/GuiUtil.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <map>
#include <optional>
#include <memory>

using Response = TestHttpServer::Response;

namespace {
// Finds one field of a form-encoded body and undoes its percent encoding: content=a%0Ab gives a, a
// line feed and b. Splitting at & before decoding keeps an encoded & (%26) inside its value. A
// missing field reads the same as an empty one.
QString formValue(const QByteArray& body, const QByteArray& name)
{
    for (const QByteArray& item : body.split('&')) {
        if (item.startsWith(name + '='))
            return QUrl::fromPercentEncoding(item.mid(name.size() + 1));
    }
    return {};
}

QString numberedLines(int count)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    return text;
}
// The titles of the message boxes shown, in order (the progress window aside).
QStringList boxTitles(const DialogAnswers& answers)
{
    QStringList titles;
    for (const SeenDialog& box : answers.boxes())
        titles << box.title;
    return titles;
}
}  // namespace

// Sharing a log: masked, confirmed, cut to the service's limit on request,
// and the link back on the clipboard only when it is a web address.
class LogUploadTest : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> net;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<INISettingsObject> settings;
    std::unique_ptr<TestServices> services;
    std::unique_ptr<InstanceServices::Scoped> installed;
    std::unique_ptr<QWidget> parent;

    // The kind numbers match the rows of upload_data(): 0 file upload, 1 hastebin, 2 paste.gg, 3
    // mclogs. The base decides which host gets the request.
    void useKind(int kind, const QString& base)
    {
        settings->set("PastebinType", kind);
        settings->set("PastebinCustomAPIBase", base);
    }
    GuiUtil::PasteServices pasteServices() const { return { settings.get(), Net::Environment::get() }; }
    // Starts the upload, which returns at once, and waits for its outcome.
    GuiUtil::PasteResult uploadAndWait(const QString& name, const QString& text)
    {
        // Shared with the callback, because after a timeout the upload may still answer when this
        // method has returned. The optional tells whether an answer came at all; the PasteResult
        // inside is an error, a success with a link, or a success without one.
        auto outcome = std::make_shared<std::optional<GuiUtil::PasteResult>>();
        GuiUtil::uploadPaste(name, text, parent.get(), pasteServices(),
                             [outcome](GuiUtil::PasteResult result) { *outcome = std::move(result); });
        if (!QTest::qWaitFor([outcome] { return outcome->has_value(); }, 60000))
            return std::unexpected(QStringLiteral("the upload never ended"));
        return **outcome;
    }
    QString base() const
    {
        QString url = net->server.url("/").toString();
        // Drops the slash that ends the URL, so that appending /abc gives a single slash, as the
        // expected links have.
        url.chop(1);
        return url;
    }

private slots:
    void init()
    {
        net = std::make_unique<NetFixture>();
        QVERIFY(net->listening());
        dir = std::make_unique<QTemporaryDir>();
        settings = std::make_unique<INISettingsObject>(dir->filePath("launcher.cfg"));
        settings->registerSetting("PastebinType", 3);
        settings->registerSetting("PastebinCustomAPIBase", QString());
        services = std::make_unique<TestServices>();
        services->global = settings.get();
        installed = std::make_unique<InstanceServices::Scoped>(services.get());
        parent = std::make_unique<QWidget>();
        // A marker text: finding it again after a failed upload proves that nothing was copied.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    void cleanup()
    {
        // The parent goes first, so dialogs still open over it are destroyed while the services
        // are installed. The services hold a plain pointer to the settings, so the settings have
        // to outlive them.
        parent.reset();
        installed.reset();
        services.reset();
        settings.reset();
        dir.reset();
        net.reset();
    }

    // Every kind through a custom base on the loopback server: what the
    // service answers decides whether a link comes back.
    void upload_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("link");  // "{base}" stands for the server; empty: no link
        QTest::newRow("file upload, link") << 0 << QByteArray("{base}/f/abc.txt\n") << "{base}/f/abc.txt";
        QTest::newRow("file upload, empty link") << 0 << QByteArray("  \n") << "";
        QTest::newRow("file upload, link with markup")
            << 0 << QByteArray("{base}/f\"><img src=\"/etc/passwd\">") << "";
        QTest::newRow("file upload, not a web link") << 0 << QByteArray("file:///etc/passwd") << "";
        QTest::newRow("hastebin, link") << 1 << QByteArray(R"({"key":"abc"})") << "{base}/abc";
        QTest::newRow("hastebin, link with markup") << 1 << QByteArray(R"({"key":"<b>x</b>"})") << "";
        QTest::newRow("paste.gg, link") << 2 << QByteArray(R"({"status":"success","result":{"id":"p1"}})")
                                        << "{base}/p/anonymous/p1";
        QTest::newRow("mclogs, link") << 3 << QByteArray(R"({"success":true,"url":"{base}/x?a=1&b=2"})")
                                      << "{base}/x?a=1&b=2";
        QTest::newRow("mclogs, empty link") << 3 << QByteArray(R"({"success":true,"url":""})") << "";
        // The raw string needs its own delimiter j, because the quote after alert(1) would end a
        // plain one.
        QTest::newRow("mclogs, script link") << 3 << QByteArray(R"j({"success":true,"url":"javascript:alert(1)"})j")
                                             << "";
    }
    void upload()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, reply);
        QFETCH(QString, link);
        // The placeholders are filled in here, since the table is built before init() has created
        // the server whose address they stand for.
        reply.replace("{base}", base().toUtf8());
        link.replace("{base}", base());
        useKind(kind, base());
        net->server.setHandler([reply](const TestHttpServer::Request&) { return Response::ok(reply); });

        DialogAnswers boxes;
        boxes.answers = { { "Confirm Upload", QMessageBox::Yes }, { "Upload finished", QMessageBox::Ok } };
        const QString log = QStringLiteral("[12:00] Loading /home/alice/.minecraft/mods\n"
                                           "args: --username Bob --accessToken eyJsecret.tok --version 1.21.11\n");
        const auto result = uploadAndWait(QStringLiteral("<b>Minecraft Log</b>"), log);

        // What reached the service is masked.
        QCOMPARE(net->server.requests().size(), 1);
        const QByteArray body = net->server.lastRequest().body;
        // Only the mclogs body is a form whose field must be decoded; the other kinds are searched
        // in the raw body.
        const QString sent = kind == PasteUpload::Mclogs ? formValue(body, "content") : QString::fromUtf8(body);
        QVERIFY2(!sent.contains("alice") && !sent.contains("eyJsecret"), qPrintable(sent));
        QVERIFY2(sent.contains("/home/********/.minecraft/mods"), qPrintable(sent));

        // The confirmation shows the name as it is, plainly.
        QVERIFY(!boxes.seen.isEmpty());
        QCOMPARE(boxes.seen.first().title, QStringLiteral("Confirm Upload"));
        QCOMPARE(boxes.seen.first().format, Qt::PlainText);
        QCOMPARE(boxes.seen.first().text, QStringLiteral("You are about to upload \"<b>Minecraft Log</b>\" to 127.0.0.1.\n"
                                                         "You should double-check for personal information.\n\n"
                                                         "Are you sure?"));

        // A refused link counts as an empty one: every row without a link ends with this same
        // error and leaves the clipboard alone.
        if (link.isEmpty()) {
            QVERIFY(!result);
            QCOMPARE(result.error(), QStringLiteral("The upload link is empty"));
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
            // Shown without waiting: it comes up once the call has returned.
            QTRY_COMPARE(boxTitles(boxes), QStringList({ "Confirm Upload", "Failed to upload logs!" }));
            QCOMPARE(boxes.seen.last().text, QStringLiteral("The upload link is empty"));
            QCOMPARE(boxes.seen.last().format, Qt::PlainText);
            return;
        }
        QVERIFY(result);
        QCOMPARE(result->value_or(QString()), link);
        QCOMPARE(QGuiApplication::clipboard()->text(), link);
        QCOMPARE(boxTitles(boxes), QStringList({ "Confirm Upload", "Upload finished" }));
        // The message is HTML, so the link is escaped in it, while the clipboard gets it raw: the
        // & in x?a=1&b=2 differs between the two.
        QCOMPARE(boxes.seen.last().text,
                 QStringLiteral("The <a href=\"%1\">link to the uploaded log</a> has been placed in your clipboard.")
                     .arg(link.toHtmlEscaped()));
        // Gives a late box the chance to open, so the second comparison proves that no failure box
        // follows the success.
        QCoreApplication::processEvents();
        QCOMPARE(boxTitles(boxes), QStringList({ "Confirm Upload", "Upload finished" }));
    }

    // The call only opens the confirmation: the page goes on while it is asked.
    void uploadReturnsBeforeTheAnswer()
    {
        useKind(1, base());
        DialogAnswers boxes;
        boxes.answers = { { "Confirm Upload", QMessageBox::No } };
        auto outcome = std::make_shared<std::optional<GuiUtil::PasteResult>>();
        // The call must not run an event loop of its own, or the caller would be held inside it
        // until the user answers.
        QVERIFY(!spinsEventLoop([&] {
            GuiUtil::uploadPaste("Log", "text", parent.get(), pasteServices(),
                                 [outcome](GuiUtil::PasteResult result) { *outcome = std::move(result); });
        }));
        QCOMPARE(boxTitles(boxes), QStringList{ "Confirm Upload" });
        QVERIFY(!outcome->has_value());
        QTRY_VERIFY(outcome->has_value());
        // Answering No is a success without a link, not an error: the result holds a value whose
        // inner optional is empty.
        QVERIFY(**outcome && !(**outcome)->has_value());
    }

    // A page closed while it asks hears nothing back.
    void noAnswerOnceTheParentIsGone()
    {
        useKind(1, base());
        DialogAnswers boxes;
        auto outcome = std::make_shared<std::optional<GuiUtil::PasteResult>>();
        GuiUtil::uploadPaste("Log", "text", parent.get(), pasteServices(),
                             [outcome](GuiUtil::PasteResult result) { *outcome = std::move(result); });
        // No answer is scripted, so the confirmation is still open when the parent goes.
        QCOMPARE(boxes.openedDialogs.size(), 1);
        QPointer<QDialog> box = boxes.openedDialogs.first();
        parent.reset();
        QTRY_VERIFY(!box);
        QCoreApplication::processEvents();
        QVERIFY(!outcome->has_value());
        QVERIFY(net->server.requests().isEmpty());
    }

    // The bracket of the IPv6 host is never closed, so the URL does not parse. The upload has to
    // end with an error before the confirmation opens and before any request is sent.
    void invalidBaseAsksNothing()
    {
        useKind(3, QStringLiteral("http://[::1"));
        DialogAnswers boxes;
        const auto result = uploadAndWait("Log", "text");
        QVERIFY(!result);
        QCOMPARE(result.error(), QStringLiteral("baseURL is not valid"));
        QVERIFY(boxes.seen.isEmpty());
        QVERIFY(net->server.requests().isEmpty());
    }

    // Declining is a success without a link, unlike the invalid base above, so a caller can tell
    // the user's choice from an error.
    void declinedUploadSendsNothing()
    {
        useKind(1, base());
        DialogAnswers boxes;
        boxes.answers = { { "Confirm Upload", QMessageBox::No } };
        const auto result = uploadAndWait("Log", "text");
        QVERIFY(result);
        QVERIFY(!result->has_value());
        QCOMPARE(boxTitles(boxes), QStringList{ "Confirm Upload" });
        QVERIFY(net->server.requests().isEmpty());
    }

    // The service's failure text is shown beside the window, as plain text.
    void failedUploadShowsTheReason()
    {
        useKind(3, base());
        // The request itself is answered normally; only success:false in the JSON marks the
        // failure. The result is then a success without a link, and the reason reaches the user
        // through the box.
        net->server.setHandler([](const TestHttpServer::Request&) {
            return Response::ok("{\"success\":false,\"error\":\"<img src='/etc/passwd'> rejected\"}");
        });
        DialogAnswers boxes;
        boxes.answers = { { "Confirm Upload", QMessageBox::Yes } };
        const auto result = uploadAndWait("Log", "text");
        QVERIFY(result);
        QVERIFY(!result->has_value());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QTRY_COMPARE(boxTitles(boxes), QStringList({ "Confirm Upload", "Failed to upload logs!" }));
        QCOMPARE(boxes.seen.last().format, Qt::PlainText);
        QVERIFY2(boxes.seen.last().text.contains("<img src='/etc/passwd'> rejected"), qPrintable(boxes.seen.last().text));
    }

    // Only the line-limited log service asks, and only above its limit.
    void truncationQuestion_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("asked");
        // The text ends in a line feed, so counting the empty piece after it would give 25001
        // lines and ask when the log still fits.
        QTest::newRow("mclogs, at the limit") << 3 << 25000 << false;
        QTest::newRow("mclogs, one above") << 3 << 25001 << true;
        QTest::newRow("hastebin, far above") << 1 << 30000 << false;
        QTest::newRow("file upload, far above") << 0 << 30000 << false;
    }
    void truncationQuestion()
    {
        QFETCH(int, kind);
        QFETCH(int, lines);
        QFETCH(bool, asked);
        useKind(kind, base());
        DialogAnswers boxes;
        // Cancel at the truncation question ends the whole upload, which is why no request is
        // expected in the row that asks.
        boxes.answers = { { "Confirm Upload", QMessageBox::Yes }, { "Confirm Truncation", QMessageBox::Cancel } };
        uploadAndWait("Log", numberedLines(lines));
        QCOMPARE(boxTitles(boxes).contains("Confirm Truncation"), asked);
        if (!asked)
            return;
        QVERIFY(net->server.requests().isEmpty());
        // Only the row with 25001 lines gets this far, so the count is spelled out. 10000 + 14900
        // keeps 24900 lines, which leaves 100 for the marker.
        QCOMPARE(boxes.seen.last().text,
                 QStringLiteral("The log has 25001 lines, exceeding mclo.gs' limit of 25000.\n"
                                "The launcher can keep the first 10000 and last 14900 lines, trimming the middle.\n\n"
                                "If you choose 'No', mclo.gs will only keep the first 25000 lines, cutting off "
                                "potentially useful info like crashes at the end.\n\nProceed with truncation?"));
    }

    // Yes keeps the head and the tail around a marker, byte for byte; No
    // sends the whole log.
    void truncatedUpload_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cut");
        QTest::newRow("yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("no") << int(QMessageBox::No) << false;
    }
    void truncatedUpload()
    {
        QFETCH(int, answer);
        QFETCH(bool, cut);
        useKind(3, base());
        net->server.setHandler([this](const TestHttpServer::Request&) {
            return Response::ok(QStringLiteral(R"({"success":true,"url":"%1/l"})").arg(base()).toUtf8());
        });
        DialogAnswers boxes;
        boxes.answers = { { "Confirm Upload", QMessageBox::Yes },
                          { "Confirm Truncation", QMessageBox::StandardButton(answer) },
                          { "Upload finished", QMessageBox::Ok } };
        const QString log = numberedLines(30000);
        const auto result = uploadAndWait("Log", log);
        QVERIFY(result && result->has_value());

        QString expected = log;
        if (cut) {
            const QString dashes(60, '-');
            // The marker brings 10 + 5 + 10 line feeds. With 9999 from the head and 14900 from the
            // tail that makes 24924, below the limit of 25000.
            const QString marker = QString(10, '\n') + dashes + "\n"
                                   + "----------------------- Log truncated ----------------------\n" + dashes + "\n"
                                   + "----- Middle portion omitted to fit mclo.gs size limits ----\n" + dashes + "\n"
                                   + QString(10, '\n');
            // Two runs of 10 line feeds and five lines of 60 characters plus a line feed: 20 + 5 *
            // 61 = 325.
            QCOMPARE(marker.size(), 325);
            QString head = numberedLines(10000);
            head.chop(1);
            expected = head + marker;
            // The last 14900 of 30000 lines start at 30000 - 14900 + 1 = 15101.
            for (int i = 15101; i <= 30000; ++i)
                expected += QStringLiteral("line %1\n").arg(i);
        }
        QCOMPARE(formValue(net->server.lastRequest().body, "content"), expected);
    }

    // Text copied through setClipboardText() loses the user name in a path and the session id. The
    // caller's string is compared with an earlier copy, so masking it in place would be noticed.
    void clipboardTextIsMasked()
    {
        QString text = QStringLiteral("C:\\Users\\Alice\\game (Session ID is abc)");
        const QString original = text;
        GuiUtil::setClipboardText(text);
        QCOMPARE(text, original);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("C:\\Users\\********\\game (Session ID is <SESSION_TOKEN>)"));
    }
};

QTEST_MAIN(LogUploadTest)
#include "LogUploadTest.moc"
