/*
 * Checks the update dialog's texts, its result codes and how it treats release notes, which it
 * shows in a text browser. Links are tested by emitting the browser's own signal while a recorder
 * takes the place of the desktop's URL handlers. Resource loading is tested by calling the browser
 * directly.
 */
#include "ui/widgets/UpdateAvailableDialog.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

namespace {

// Stands in for the desktop's URL handling and keeps what it is given. QDesktopServices calls the
// handler by its method name, so open() has to be a slot of a QObject.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

} // namespace

class UpdateAvailableDialogTest : public QObject {
    Q_OBJECT

private slots:
    void texts()
    {
        UpdateAvailableDialog dialog("1.2.0", "1.3.0", "* fixed things");
        QCOMPARE(dialog.windowTitle(), QString("Update Available"));
        auto* label = dialog.findChild<QLabel*>("versionAvailableLabel");
        QCOMPARE(label->text(), QString("Version 1.3.0 is now available - you have 1.2.0 . Would you like to download it now?"));
        // Both versions are inserted into this sentence, so plain text keeps markup in a version
        // string from being rendered.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(dialog.findChild<QLabel*>("headerLabel")->text().endsWith(" is available!"));
        // The default button is the one that Enter presses.
        QVERIFY(dialog.findChild<QPushButton*>("installButton")->isDefault());
        QVERIFY(dialog.findChild<QTextBrowser*>("releaseNotes")->toPlainText().contains("fixed things"));
    }

    void offeredVersionIsPlainText()
    {
        UpdateAvailableDialog dialog("1.2.0", "<b>9</b>", QString());
        QVERIFY(dialog.findChild<QLabel*>("versionAvailableLabel")->text().contains("<b>9</b>"));
        QCOMPARE(dialog.findChild<QTextBrowser*>("releaseNotes")->toPlainText(), QString());
    }

    void listPatch()
    {
        UpdateAvailableDialog dialog("1", "2", "<ul><li>one</li></ul>\n<img src=\"x.png\">");
        // The newline between the list's end tag and the image has to survive as a line break in
        // the rendered notes.
        QVERIFY(dialog.findChild<QTextBrowser*>("releaseNotes")->toHtml().contains("<br"));
    }

    void codes_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("code");
        QTest::newRow("install") << "installButton" << 10;
        QTest::newRow("later") << "delayButton" << 11;
        QTest::newRow("skip") << "skipButton" << 12;
        // An empty button name stands for closing the window, which must give 0, the same value as
        // QDialog::Rejected, and none of the three button codes.
        QTest::newRow("closed") << "" << 0;
    }
    void codes()
    {
        QFETCH(QString, button);
        UpdateAvailableDialog dialog("1.2.0", "1.3.0", "notes");
        // open() returns at once, unlike exec(), so the test can go on to press a button.
        dialog.open();
        if (button.isEmpty())
            dialog.close();
        else
            dialog.findChild<QPushButton*>(button)->click();
        QVERIFY(!dialog.isVisible());
        QTEST(dialog.result(), "code");
    }

    void onlyWebLinksOpen_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://example.invalid/notes" << true;
        QTest::newRow("http") << "http://example.invalid/notes" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
    }
    void onlyWebLinksOpen()
    {
        QFETCH(QString, link);
        UrlRecorder recorder;
        // Handlers are registered for the whole process. The file scheme gets one too, so a file
        // link that slipped through would be recorded rather than opened.
        for (const char* scheme : { "http", "https", "file" })
            QDesktopServices::setUrlHandler(scheme, &recorder, "open");
        UpdateAvailableDialog dialog("1", "2", QString("[here](%1)").arg(link));
        auto* notes = dialog.findChild<QTextBrowser*>("releaseNotes");
        emit notes->anchorClicked(QUrl(link));
        // Removed before the check, because a failing QTEST returns at once and would leave
        // handlers pointing at a destroyed recorder.
        for (const char* scheme : { "http", "https", "file" })
            QDesktopServices::unsetUrlHandler(scheme);
        QTEST(!recorder.opened.isEmpty(), "opened");
    }

    void noLocalResourceIsLoaded()
    {
        UpdateAvailableDialog dialog("1", "2", "![secret](file:///etc/hostname)");
        auto* notes = dialog.findChild<QTextBrowser*>("releaseNotes");
        // An invalid QVariant means that nothing was loaded. This has to hold for an absolute file
        // URL as well as for a relative name.
        QCOMPARE(notes->loadResource(QTextDocument::ImageResource, QUrl("file:///etc/hostname")), QVariant());
        QCOMPARE(notes->loadResource(QTextDocument::StyleSheetResource, QUrl("notes.css")), QVariant());
    }
};

QTEST_MAIN(UpdateAvailableDialogTest)
#include "UpdateAvailableDialogTest.moc"
