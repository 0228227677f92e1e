/*
 * Checks the small building blocks the studio pages share: dialogs, questions to the user, file
 * name and file reading rules, folder sizes and background work. Questions go to one queue of
 * prepared answers kept by the test class, while modal windows are met by a recorder that each
 * test creates before the call that opens them. Those windows are answered from the event loop, so
 * such tests start the call, wait for the recorder's open count to reach 0 and only then look at
 * results. The file tests build their trees in temporary folders and compare exact text or byte
 * counts.
 */
#include "studio/StudioKit.h"
#include "studio/OptimisationAdvice.h"
#include "studio/SupportBundle.h"
#include "studio/ToolDialog.h"

#include "StudioFixtures.h"
#include "support/Continuations.h"
#include "support/NestedLoop.h"
#include "support/TestFiles.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Quorvale::Studio;
using Quorvale::runBusy;
using studiofixtures::DialogRecorder;

// The prompts object is shared by the whole run, so a test that queues answers or reads what was
// asked relies on init() having emptied those lists first.
class StudioKitTest : public QObject {
    Q_OBJECT

    studiofixtures::FakePrompts m_prompts;
    // Holds a pointer to m_prompts, so it must stay declared after it: members are destroyed in
    // reverse order, and this one then goes while the prompts still exist.
    std::unique_ptr<StudioPrompts::Scoped> m_installed;

private slots:
    void initTestCase() { m_installed = std::make_unique<StudioPrompts::Scoped>(&m_prompts); }
    // Qt Test runs this before each test function and again before each data row, so an answer
    // left in the queue can't reach the next row. The initialTexts list is not emptied here, which
    // is why askTextTellsCancelFromEmpty reads its last entry.
    void init()
    {
        m_prompts.asked.clear();
        m_prompts.answers.clear();
        m_prompts.offeredItems.clear();
    }

    void toolDialogRows()
    {
        ToolDialog dialog(nullptr, "Mod notes");
        QCOMPARE(dialog.windowTitle(), QString("Quorvale / Mod notes"));
        QCOMPARE(dialog.size(), QSize(900, 620));
        QCOMPARE(dialog.layout->contentsMargins(), QMargins(22, 20, 22, 20));
        QCOMPARE(dialog.layout->spacing(), 12);
        auto* heading = dialog.findChild<QLabel*>("quorvaleSummaryTitle");
        QCOMPARE(heading->text(), QString("Mod notes"));
        int clicks = 0;
        QPushButton* save = dialog.addButton("SAVE", [&clicks] { ++clicks; });
        QPushButton* done = dialog.doneButton();
        QCOMPARE(save->minimumHeight(), 38);
        QCOMPARE(done->text(), QString("DONE"));
        // Two clicks show that the button runs its callback each time and does not close or
        // disable itself after the first.
        save->click();
        save->click();
        QCOMPARE(clicks, 2);
        done->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // The text holds markup on purpose: window and clipboard must both give back the literal <b>
    // tags, not a rendered form, and keep the final line break.
    void reportCopiesItsText()
    {
        DialogRecorder recorder;
        recorder.handler = [](QDialog* dialog) {
            const auto buttons = dialog->findChildren<QPushButton*>();
            for (QPushButton* button : buttons) {
                if (button->text() == "COPY REPORT")
                    button->click();
            }
            // Copying leaves the report open.
            if (!dialog->isVisible())
                return false;
            dialog->accept();
            return true;
        };
        // Emptied first, so that text left from earlier can't satisfy the clipboard comparison
        // below.
        QGuiApplication::clipboard()->clear();
        report(nullptr, "Storage usage", "<b>saves</b>: 1.0 MiB\n");
        QVERIFY(dialogsClosed());
        QTRY_COMPARE(recorder.open, 0);
        QCOMPARE(recorder.titles(), QStringList{ "Quorvale / Storage usage" });
        QCOMPARE(recorder.shown[0].text, QString("<b>saves</b>: 1.0 MiB\n"));
        QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Clipboard), QString("<b>saves</b>: 1.0 MiB\n"));
    }

    void confirmAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("result");
        QTest::newRow("continue") << "CONTINUE" << true;
        QTest::newRow("cancel") << "CANCEL" << false;
        // The lower-case word matches no button; the handler turns it into a key press instead.
        QTest::newRow("escape") << "escape" << false;
    }
    void confirmAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(bool, result);
        DialogRecorder recorder;
        QSize size;
        recorder.handler = [&](QDialog* dialog) {
            // Measured here because the dialog is open only while the handler runs; the test body
            // can't reach it once it has been answered.
            size = dialog->size();
            if (answer == "escape") {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return true;
            }
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                if (button->text() == answer)
                    button->click();
            }
            // Returning true keeps the recorder from adding its default answer, which would accept
            // the window even in the cancel rows.
            return true;
        };
        bool continued = false;
        // confirm() has to return without running an event loop of its own. The callback comes
        // later, so continued is compared only after the recorder has answered, and for CANCEL and
        // Escape it stays false because the callback is never called.
        QVERIFY(!spinsEventLoop([&] { confirm(nullptr, "Preview cache cleanup", "Remove 0.0 MiB", [&continued] { continued = true; }); }));
        QTRY_COMPARE(recorder.open, 0);
        QCOMPARE(continued, result);
        QCOMPARE(size, QSize(600, 240));
        QCOMPARE(recorder.shown.size(), 1);
        QCOMPARE(recorder.shown[0].text, QString("Remove 0.0 MiB"));
    }

    // An empty list leads to a message window instead of a question: the recorder sees one window
    // and the prompts are never asked. The callback must stay uncalled, so a page needs no check
    // for an empty choice.
    void chooseItemWithNoItemsOnlySays()
    {
        DialogRecorder recorder;
        bool chosen = false;
        chooseItem(&m_prompts, nullptr, "Mod notes", {}, [&chosen](const QString&) { chosen = true; });
        QTRY_COMPARE(recorder.open, 0);
        QVERIFY(!chosen);
        QCOMPARE(recorder.titles(), QStringList{ "Quorvale / Mod notes" });
        QCOMPARE(recorder.shown[0].text, QString("There are no items to select."));
        QVERIFY(m_prompts.asked.isEmpty());
    }

    void chooseItemAnswers_data()
    {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<std::optional<QString>>("result");
        QTest::newRow("chosen") << std::optional<QString>("b") << std::optional<QString>("b");
        QTest::newRow("cancelled") << std::optional<QString>() << std::optional<QString>();
    }
    void chooseItemAnswers()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(std::optional<QString>, result);
        // The queue gets one entry even in the cancelled row, where that entry is an empty
        // optional. FakePrompts answers inside the call, so chosen can be compared right after it
        // with no waiting: "b" arrives as "b", and a cancel leaves chosen without a value.
        m_prompts.answers = { answer };
        std::optional<QString> chosen;
        chooseItem(&m_prompts, nullptr, "Pick", { "a", "b" }, [&chosen](const QString& item) { chosen = item; });
        QCOMPARE(chosen, result);
        QCOMPARE(m_prompts.asked, QStringList{ "Pick" });
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // macro's arguments at the comma between "a" and "b".
        QCOMPARE(m_prompts.offeredItems, (QList<QStringList>{ QStringList{ "a", "b" } }));
    }

    // The optional carries the difference that matters: a value that is empty means the user
    // cleared the text, no value means the callback never ran. Three spaces are trimmed to "" and
    // still count as an answer.
    void askTextTellsCancelFromEmpty_data()
    {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<std::optional<QString>>("result");
        QTest::newRow("trimmed") << std::optional<QString>("  Survival group \t") << std::optional<QString>("Survival group");
        QTest::newRow("emptied") << std::optional<QString>("") << std::optional<QString>("");
        QTest::newRow("spaces only") << std::optional<QString>("   ") << std::optional<QString>("");
        QTest::newRow("cancelled") << std::optional<QString>() << std::optional<QString>();
    }
    void askTextTellsCancelFromEmpty()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(std::optional<QString>, result);
        m_prompts.answers = { answer };
        std::optional<QString> typed;
        askText(&m_prompts, nullptr, "Instance folder", "Group name", "Old", [&typed](const QString& text) { typed = text; });
        QCOMPARE(typed, result);
        QCOMPARE(m_prompts.initialTexts.last(), QString("Old"));
    }

    void requireStopped_data()
    {
        QTest::addColumn<QString>("instance");
        QTest::addColumn<bool>("result");
        QTest::newRow("null") << "null" << false;
        QTest::newRow("running") << "running" << false;
        QTest::newRow("stopped") << "stopped" << true;
    }
    void requireStopped()
    {
        QFETCH(QString, instance);
        QFETCH(bool, result);
        QTemporaryDir root;
        studiofixtures::Instance fixture(root.path());
        // In the null row the fixture is stopped, so the refusal there can come only from the null
        // pointer.
        fixture.instance->setRunning(instance == "running");
        DialogRecorder recorder;
        // The full qualification is needed, since the plain name would find this test method. The
        // result is returned at once, while the window that explains a refusal is answered later.
        QCOMPARE(Quorvale::Studio::requireStopped(nullptr, instance == "null" ? nullptr : fixture.instance.get()), result);
        QTRY_COMPARE(recorder.open, 0);
        if (result) {
            QVERIFY(recorder.shown.isEmpty());
        } else {
            QCOMPARE(recorder.titles(), QStringList{ "Quorvale / Stop Minecraft first" });
            QCOMPARE(recorder.shown[0].text, QString("This operation requires a stopped instance."));
        }
    }

    void isPlainFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("two dots") << ".." << false;
        QTest::newRow("slash") << "a/b.jar" << false;
        QTest::newRow("leading slash") << "/etc" << false;
        QTest::newRow("ends in slash") << "folder/" << false;
        // One backslash after C++ escaping; it is refused as a separator whatever the platform.
        QTest::newRow("backslash") << "a\\b.jar" << false;
        QTest::newRow("space") << "my mod.jar" << true;
        QTest::newRow("hidden") << ".config" << true;
        // Only the exact names "." and ".." are special; three dots make an ordinary name.
        QTest::newRow("three dots") << "..." << true;
    }
    void isPlainFileName()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(Quorvale::Studio::isPlainFileName(name), plain);
    }

    void readTail_data()
    {
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<QString>("text");
        // The file has 20 bytes, so a limit of 12 drops the first 8, "01234567", and the text
        // starts at "8". A limit equal to or above the size gives the whole file.
        QTest::newRow("12 of 20") << qint64(12) << "89abcdefghij";
        QTest::newRow("100 of 20") << qint64(100) << "0123456789abcdefghij";
        QTest::newRow("20 of 20") << qint64(20) << "0123456789abcdefghij";
    }
    void readTail()
    {
        QFETCH(qint64, maxBytes);
        QFETCH(QString, text);
        QTemporaryDir root;
        QVERIFY(TestFiles::write(root.filePath("latest.log"), "0123456789abcdefghij"));
        QCOMPARE(Quorvale::readTail(root.filePath("latest.log"), maxBytes), text);
        QCOMPARE(Quorvale::readTail(root.filePath("missing.log"), maxBytes), QString());
    }

    void readTailCutInsideACharacter()
    {
        QTemporaryDir root;
        // Six bytes in UTF-8: a, b, C3 A9, c, d. The last three are A9, c and d, and the lone A9
        // decodes to one replacement character while the rest stays intact.
        QVERIFY(TestFiles::write(root.filePath("a.log"), QString("ab\u00e9cd").toUtf8()));
        // The cut falls inside the two bytes of the accented letter.
        QCOMPARE(Quorvale::readTail(root.filePath("a.log"), 3), QString("\uFFFDcd"));
    }

    // Each reader gives what it gives for a missing file when its file is a
    // pipe (which froze the window in open()), a link to /dev/zero (which
    // grew until killed) or a link out of the game folder.
    void studioReadersSkipWhatIsNoPlainFile_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        const QList<std::pair<QString, QString>> readers{ { "support bundle", "logs/latest.log" },
                                                         { "checklist", "options.txt" },
                                                         { "shader notes", "config/iris.properties" } };
        // Three readers times three kinds gives nine rows, each named after its pair, such as
        // "checklist, fifo".
        for (const auto& [reader, file] : readers) {
            for (const QString kind : { "fifo", "zero link", "outside link" })
                QTest::addRow("%s, %s", qPrintable(reader), qPrintable(kind)) << reader << file << kind;
        }
    }
    void studioReadersSkipWhatIsNoPlainFile()
    {
        QFETCH(QString, reader);
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QTemporaryDir root;
        const QString game = root.filePath("instance/minecraft");
        QVERIFY(QDir().mkpath(game));
        const auto read = [&] {
            if (reader == "support bundle")
                return supportBundleText("Pack", "No warnings", game);
            if (reader == "checklist")
                return optimizationChecklist(game);
            return shaderPerformanceText(game);
        };
        // Must be read before anything is planted: this is the answer for a missing file that the
        // second reading has to match.
        const QString whenMissing = read();
        QVERIFY(TestFiles::plant(game + "/" + file, kind, root.filePath("elsewhere/secret.txt")));
        const QString text = read();
        QVERIFY(!text.contains("OUTSIDE SECRET"));
        QCOMPARE(text, whenMissing);
    }

    // Links are neither counted nor followed; hidden files count.
    void folderSizeSkipsLinks()
    {
        QTemporaryDir root;
        // One mebibyte per file makes mistakes tell apart: following the file link would give
        // 2097152 bytes, following both links 3145728.
        const QByteArray mebibyte(1048576, 'x');
        QVERIFY(TestFiles::write(root.filePath("tree/big.bin"), mebibyte));
        QVERIFY(TestFiles::write(root.filePath("elsewhere/other.bin"), mebibyte));
        QVERIFY(TestFiles::write(root.filePath("elsewhere/deep/more.bin"), mebibyte));
        QVERIFY(QFile::link(root.filePath("elsewhere/other.bin"), root.filePath("tree/link.bin")));
        QVERIFY(QFile::link(root.filePath("elsewhere/deep"), root.filePath("tree/linked-folder")));
        QCOMPARE(folderSize(root.filePath("tree")), qint64(1048576));
        QVERIFY(TestFiles::write(root.filePath("tree/.hidden/a"), "12345"));
        QCOMPARE(folderSize(root.filePath("tree")), qint64(1048576 + 5));
        QCOMPARE(folderSize(root.filePath("missing")), qint64(0));
    }

    // The window closes itself when the work ends, and the text comes back.
    void runBusyReturnsTheWorksText()
    {
        // Shared ownership, because the work runs on another thread and its copy keeps the
        // semaphore alive however this function ends. Until release() the work stays blocked,
        // which holds the window open for the checks.
        auto release = std::make_shared<QSemaphore>();
        Answer<Quorvale::BusyOutcome> outcome;
        runBusy(nullptr, "Calculating instance storage", [release] {
            release->acquire();
            return QStringLiteral("measured");
        }, outcome.sink());
        QTRY_VERIFY(openBusyWindow());
        QDialog* dialog = openBusyWindow();
        QCOMPARE(dialog->windowTitle(), QString("Quorvale / Calculating instance storage"));
        QCOMPARE(dialog->size(), QSize(560, 180));
        QVERIFY(!(dialog->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(dialog->findChild<QPushButton*>("quorvaleBusyCancel"));
        // Comes after the last use of dialog: once the work ends the window closes itself and the
        // pointer may no longer be valid.
        release->release();
        QVERIFY(outcome.wait());
        QCOMPARE(outcome->text, QString("measured"));
        QVERIFY(!outcome->cancelled);
        // The outcome may arrive before the window is gone, so its closing is polled for.
        QTRY_VERIFY(!openBusyWindow());
    }

    // CANCEL and Escape answer at once, while the work still runs.
    void runBusyCancels_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel button") << "button";
        QTest::newRow("Escape") << "escape";
    }
    void runBusyCancels()
    {
        QFETCH(QString, how);
        auto release = std::make_shared<QSemaphore>();
        auto finished = std::make_shared<QSemaphore>();
        Answer<Quorvale::BusyOutcome> outcome;
        runBusy(nullptr, "Measuring the cache", [release, finished] {
            release->acquire();
            finished->release();
            return QStringLiteral("late");
        }, outcome.sink());
        QTRY_VERIFY(openBusyWindow());
        QDialog* dialog = openBusyWindow();
        if (how == "button")
            dialog->findChild<QPushButton*>("quorvaleBusyCancel")->click();
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
        // No waiting here: the answer must already be there when the click or key press returns,
        // though the work is still blocked on release.
        QVERIFY(outcome.has_value());
        QVERIFY(outcome->cancelled);
        // Null, not just empty, so the work's "late" text has not got through.
        QVERIFY(outcome->text.isNull());
        // The work was still held when the answer came; it ends unseen.
        QCOMPARE(finished->available(), 0);
        release->release();
        // Waits up to 10 seconds for the work to get past its block, so that it is not left held
        // when the test ends.
        QVERIFY(finished->tryAcquire(1, 10000));
    }
};

// Supplies main() with the application object that the widgets need. The include after it is
// required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(StudioKitTest)
#include "StudioKitTest.moc"
