/*
 * Checks the Java download dialog end to end with a local HTTP server in place of the real
 * services. Each test tells a MetaServiceFixture what to serve, builds the dialog from
 * installServices() and then watches its widgets, which are found by object name. Tests that
 * download also put a FakeJavaEnvironment in place first, so that its folder inside the fixture's
 * own is the one written to. A DialogAnswers must exist before the click that may raise a box, or
 * the box would go unanswered. Lists, transfers and boxes arrive through the event loop, hence the
 * retried checks with long limits.
 */
#include "InstalledUiServices.h"
#include "FakeJavaEnvironment.h"
#include "JavaRuntimeFixture.h"
#include "DialogAnswers.h"
#include "NestedLoop.h"
#include "RecordingJobFailurePrompt.h"
#include "TestFiles.h"

#include "ui/java/InstallDialog.h"
#include "ui/dialogs/ProgressDialog.h"

#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

// The Java download window against the metadata stand-in: the runtimes of this
// machine listed by vendor and major, one downloaded into the Java folder, and
// a runtime whose archive does not match its checksum refused with nothing
// left and nothing replaced.
class InstallDialogTest : public QObject {
    Q_OBJECT

    static Java::InstallDialog::Services installServices()
    {
        const UiServices ui = installedUiServices();
        // The braces fill Services by position, so Java, metadata and download centre have to stay
        // in the order the dialog's struct expects.
        return { ui.java, ui.meta, ui.downloadCenter };
    }

    // Packed into the served archive as the runtime's program. Reading the same bytes back from
    // bin/java proves that the file came from this archive and is not the earlier "old" one.
    static constexpr const char* javaScript = "#!/bin/sh\necho java\n";

    // The text of the last failure box the dialog raised.
    static QString errorText(const DialogAnswers& boxes)
    {
        // Backwards, so that the newest failure wins when there are several. The index is signed:
        // it ends at -1, and with no boxes seen it starts there and skips the loop.
        for (qsizetype i = boxes.seen.size() - 1; i >= 0; --i) {
            if (boxes.seen.at(i).title == "Error")
                return boxes.seen.at(i).text;
        }
        return {};
    }

    // A Java 21 runtime whose archive the server never sends.
    static void serveSilentRuntime(MetaServiceFixture& meta)
    {
        const QUrl url = JavaRuntimeFixture::archiveUrl(meta);
        // Forty characters are the length of a SHA-1 in hex, so the runtime looks installable and
        // gets listed. The hash is never compared, since the archive does not arrive.
        JavaRuntimeFixture::serve(meta, "zip", { { 21, QJsonArray{ JavaRuntimeFixture::runtime(url, "java-runtime-delta", QString(40, 'a')) } } });
        TestHttpServer::Response silent;
        silent.stall = true;
        // Comes after serve(), which is handed archive bytes of its own, so that the stalled
        // answer is the last one set for this path.
        meta.net.server.setResponse("/runtime.zip", silent);
    }

    // The row labels from top to bottom. A null list, as findChild() returns for an unknown name,
    // gives an empty result, so the caller's comparison fails in place of a crash.
    static QStringList texts(const QListWidget* list)
    {
        QStringList out;
        for (int row = 0; list && row < list->count(); ++row)
            out << list->item(row)->text();
        return out;
    }

private slots:
    void downloadsTheChosenRuntime_data()
    {
        // The two flags vary on their own, which gives four rows: success and refusal, each with
        // and without a runtime already in the target folder.
        QTest::addColumn<bool>("checksumMatches");
        QTest::addColumn<bool>("installedBefore");
        QTest::newRow("checksum matches") << true << false;
        QTest::newRow("checksum matches, replaces the installed one") << true << true;
        QTest::newRow("checksum differs") << false << false;
        QTest::newRow("checksum differs, the installed one stays") << false << true;
    }

    void downloadsTheChosenRuntime()
    {
        QFETCH(bool, checksumMatches);
        QFETCH(bool, installedBefore);
        MetaServiceFixture meta;
        QVERIFY(meta.ok());
        FakeJavaEnvironment java;
        java.dir = meta.path() + "/java";
        // Declared after the environment it points to, so it is taken down first and the installed
        // pointer never outlives the object.
        JavaEnvironment::Scoped javaInstalled(&java);
        const QByteArray zip = JavaRuntimeFixture::zip(meta.path(), javaScript);
        QVERIFY(!zip.isEmpty());
        const QUrl url = JavaRuntimeFixture::archiveUrl(meta);
        // The wrong hash is still well formed. A malformed one could keep the runtime off the
        // list, and the check after the download would not be reached.
        const QString hash = checksumMatches ? JavaRuntimeFixture::sha1(zip) : QString(40, 'a');
        // Another machine's runtime is never offered.
        JavaRuntimeFixture::serve(meta, zip,
                                  { { 21, QJsonArray{ JavaRuntimeFixture::runtime(url, "java-runtime-delta", hash),
                                                      JavaRuntimeFixture::runtime(url, "other-os", hash, "sha1", "mac-os") } } });
        const QString installed = java.dir + "/java-runtime-delta";
        // The content "old" marks the earlier runtime, so the end of the test can tell whether it
        // was replaced or kept.
        if (installedBefore)
            QVERIFY(TestFiles::write(installed + "/bin/java", "old"));

        Java::InstallDialog dialog("21", nullptr, installServices());
        dialog.show();
        auto* vendors = dialog.findChild<QTabWidget*>("vendorTabs");
        // The tab appears once the list has been fetched. Everything read from the tab below
        // depends on this wait.
        QTRY_COMPARE_WITH_TIMEOUT(vendors->count(), 1, 10000);
        QCOMPARE(vendors->tabText(0), QStringLiteral("mojang"));
        auto* majors = vendors->widget(0)->findChild<QListWidget*>("majorList");
        auto* runtimes = vendors->widget(0)->findChild<QListWidget*>("runtimeList");
        QCOMPARE(texts(majors), QStringList{ "Java 21" });
        QCOMPARE(texts(runtimes), QStringList{ "java-runtime-delta" });
        auto* download = dialog.findChild<QPushButton*>("downloadButton");
        QVERIFY(download->isEnabled());

        DialogAnswers boxes;
        boxes.answers["Error"] = QMessageBox::Ok;
        download->click();
        if (checksumMatches) {
            // A QDialog's result is 0 until it is accepted, so a refused download would run into
            // the time limit here.
            QTRY_COMPARE_WITH_TIMEOUT(dialog.result(), int(QDialog::Accepted), 60000);
            QVERIFY(!boxes.titles().contains("Error"));
            QCOMPARE(TestFiles::read(installed + "/bin/java"), QByteArray(javaScript));
            // A replaced runtime must not leave a renamed copy beside the new file.
            QVERIFY(!QFileInfo::exists(installed + "/bin/java.old"));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(boxes.titles().contains("Error"), 60000);
            const QString error = errorText(boxes);
            QVERIFY2(error.startsWith("Java download failed: "), qPrintable(error));
            // Plain text keeps any markup inside the reason from being rendered.
            QCOMPARE(boxes.seen.last().format, Qt::PlainText);
            QVERIFY(dialog.isVisible());
            if (installedBefore)
                QCOMPARE(TestFiles::read(installed + "/bin/java"), QByteArray("old"));
            else
                QVERIFY(!QFileInfo::exists(installed));
            // Hidden entries are listed too, so a temporary file or a half-unpacked folder left by
            // the refused download would show up. A Java folder that was never created also reads
            // as empty.
            QCOMPARE(QDir(java.dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     installedBefore ? QStringList{ "java-runtime-delta" } : QStringList{});
        }
    }

    // Download is offered only with a runtime chosen: not while the list
    // loads, not when it could not load, not when it offers nothing here.
    void downloadNeedsARuntime_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("still loading") << "silent";
        QTest::newRow("list unreachable") << "nothing";
        QTest::newRow("nothing for this machine") << "other machine";
    }
    void downloadNeedsARuntime()
    {
        QFETCH(QString, server);
        // Nothing is downloaded: no Java folder is needed.
        MetaServiceFixture meta;
        QVERIFY(meta.ok());
        // The "nothing" row takes neither branch: the server is given no list, and the dialog has
        // to say so in its status line.
        if (server == "silent") {
            // A handler answers whatever path is asked for, so the load stays unfinished for the
            // whole test.
            meta.net.server.setHandler([](const TestHttpServer::Request&) {
                TestHttpServer::Response response;
                response.stall = true;
                return response;
            });
        } else if (server == "other machine") {
            const QUrl url = JavaRuntimeFixture::archiveUrl(meta);
            JavaRuntimeFixture::serve(meta, "zip",
                                      { { 21, QJsonArray{ JavaRuntimeFixture::runtime(url, "other-os", QString(40, 'a'), "sha1", "mac-os") } } });
        }
        Java::InstallDialog dialog("21", nullptr, installServices());
        dialog.show();
        auto* status = dialog.findChild<QLabel*>("statusLabel");
        auto* download = dialog.findChild<QPushButton*>("downloadButton");
        if (server == "silent") {
            // Once the request is held by the server, the loading text and the disabled button
            // belong to a load under way, not to a dialog that has yet to start.
            QTRY_COMPARE_WITH_TIMEOUT(meta.net.server.requests().size(), 1, 10000);
            QCOMPARE(status->text(), QStringLiteral("Loading Java versions..."));
        } else if (server == "nothing") {
            QTRY_VERIFY_WITH_TIMEOUT(!status->text().isEmpty() && status->text() != "Loading Java versions...", 10000);
        } else {
            // The request is awaited first, because an empty status could also be the state before
            // loading began. After it, an empty status means that the load ended without an error.
            QTRY_VERIFY_WITH_TIMEOUT(meta.net.server.requestCount("/v1/net.minecraft.java/java21.json") > 0, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(status->text().isEmpty(), 10000);
        }
        QVERIFY(!download->isEnabled());
    }

    // A server that never answers: the retry question lists why, and after
    // Abort the dialog says the download failed and why.
    void silentServerAbortSaysWhy()
    {
        MetaServiceFixture meta;
        QVERIFY(meta.ok());
        FakeJavaEnvironment java;
        java.dir = meta.path() + "/java";
        JavaEnvironment::Scoped javaInstalled(&java);
        // Keeps the test short. The same number returns in the expected message, "sent nothing for
        // 1 second(s)".
        meta.net.env.timeoutSeconds = 1;
        serveSilentRuntime(meta);
        // Takes the place of the retry question: it keeps each report and leaves the question open
        // until the test answers it through pending().
        RecordingJobFailurePrompt prompt;
        Net::JobFailurePrompt::Scoped installed(&prompt);
        Java::InstallDialog dialog("21", nullptr, installServices());
        dialog.show();
        auto* download = dialog.findChild<QPushButton*>("downloadButton");
        QTRY_VERIFY_WITH_TIMEOUT(download->isEnabled(), 10000);
        DialogAnswers boxes;
        boxes.answers["Error"] = QMessageBox::Ok;
        // The click has to return without a loop of its own, so that the question can be awaited
        // and answered from here.
        QVERIFY(!spinsEventLoop([download] { download->click(); }));
        QTRY_COMPARE_WITH_TIMEOUT(prompt.reports.size(), 1, 60000);
        // False is Abort. The dialog's own box is expected after this answer.
        prompt.pending(false);
        QTRY_VERIFY_WITH_TIMEOUT(boxes.titles().contains("Error"), 60000);
        const QString error = errorText(boxes);
        const QString address = QStringLiteral("127.0.0.1:%1").arg(meta.net.server.port());
        // Counted again after the answer, since Abort must not start another attempt that fails
        // and reports a second time.
        QCOMPARE(prompt.reports.size(), 1);
        QCOMPARE(prompt.reports.first().failures.first().error,
                 "The transfer of runtime.zip was stopped: " + address + " sent nothing for 1 second(s).");
        QCOMPARE(error, "Java download failed: The transfer of runtime.zip was stopped: " + address + " sent nothing for 1 second(s).");
    }

    // The download can be stopped, by its Cancel, Escape or the close
    // button: it ends without a failure box and leaves nothing behind.
    void cancelStopsTheDownload_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "button";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("close button") << "close";
    }
    void cancelStopsTheDownload()
    {
        QFETCH(QString, how);
        MetaServiceFixture meta;
        QVERIFY(meta.ok());
        FakeJavaEnvironment java;
        java.dir = meta.path() + "/java";
        JavaEnvironment::Scoped javaInstalled(&java);
        // The archive never comes, so the download is still running when it is stopped and cannot
        // win a race by finishing first.
        serveSilentRuntime(meta);
        Java::InstallDialog dialog("21", nullptr, installServices());
        dialog.show();
        auto* download = dialog.findChild<QPushButton*>("downloadButton");
        QTRY_VERIFY_WITH_TIMEOUT(download->isEnabled(), 10000);
        DialogAnswers boxes;
        boxes.answers["Error"] = QMessageBox::Ok;
        download->click();
        // With the request at the server, what gets stopped is a transfer under way and not one
        // still waiting to start.
        QTRY_VERIFY_WITH_TIMEOUT(meta.net.server.requestCount("/runtime.zip") > 0, 10000);
        // Turns null when the progress window is destroyed, which is what the wait after the stop
        // looks for. A plain pointer would dangle there.
        QPointer<ProgressDialog> progress = dialog.findChild<ProgressDialog*>();
        QVERIFY(progress);
        QTRY_VERIFY(progress->isVisible());
        auto* cancel = progress->findChild<QPushButton*>("skipButton");
        QVERIFY(cancel->isVisible());
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        QVERIFY(cancel->isEnabled());
        if (how == "button")
            cancel->click();
        else if (how == "escape")
            QTest::keyClick(progress, Qt::Key_Escape);
        else
            progress->close();
        QTRY_VERIFY_WITH_TIMEOUT(!progress, 10000);
        QVERIFY(dialog.isVisible());
        QVERIFY(!boxes.titles().contains("Error"));
        // Retried, because the folder may be cleared a moment after the progress window is gone.
        QTRY_COMPARE(QDir(java.dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
    }

    // What the automatic Java step would refuse to install is not offered.
    void offersOnlyRuntimesItCouldInstall_data()
    {
        // Each row has one fault. The first three names would leave the Java folder or nest inside
        // it and carry a good checksum type; the last two have a plain name and a type that is
        // missing or unknown.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("checksumType");
        QTest::newRow("parent folder name") << "../x" << "sha1";
        QTest::newRow("nested name") << "a/b" << "sha1";
        QTest::newRow("dot dot") << ".." << "sha1";
        QTest::newRow("no checksum type") << "no-type" << "";
        QTest::newRow("unknown checksum type") << "crc-type" << "crc32";
    }

    void offersOnlyRuntimesItCouldInstall()
    {
        QFETCH(QString, name);
        QFETCH(QString, checksumType);
        MetaServiceFixture meta;
        QVERIFY(meta.ok());
        FakeJavaEnvironment java;
        java.dir = meta.path() + "/java";
        JavaEnvironment::Scoped javaInstalled(&java);
        const QUrl url = JavaRuntimeFixture::archiveUrl(meta);
        const QString hash(40, 'a');
        // Both in one version file: when the good one is listed, the other was weighed too.
        JavaRuntimeFixture::serve(meta, "zip",
                                  { { 21, QJsonArray{ JavaRuntimeFixture::runtime(url, name, hash, checksumType, JavaRuntimeFixture::platform(), "other"),
                                                      JavaRuntimeFixture::runtime(url, name, hash, checksumType),
                                                      JavaRuntimeFixture::runtime(url, "good", hash, "sha256") } } });

        // No version is asked for here, and the runtime list must be filled all the same.
        Java::InstallDialog dialog(QString(), nullptr, installServices());
        dialog.show();
        auto* vendors = dialog.findChild<QTabWidget*>("vendorTabs");
        // One tab: the refused runtime served with "other" as its last argument must not bring a
        // tab of its own, not even an empty one.
        QTRY_COMPARE_WITH_TIMEOUT(vendors->count(), 1, 10000);
        QCOMPARE(vendors->tabText(0), QStringLiteral("mojang"));
        QCOMPARE(texts(vendors->widget(0)->findChild<QListWidget*>("runtimeList")), QStringList{ "good" });
    }
};

// The class is declared in this source file, so the moc output has to be included after it for its
// Q_OBJECT parts to be defined.
QTEST_MAIN(InstallDialogTest)
#include "InstallDialogTest.moc"
