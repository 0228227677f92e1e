#include "shell/UnsavedChangesQuit.h"

#include "core/UnsavedFiles.h"
#include "support/DialogAnswers.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// A quit while a change is not saved yet: the player is asked, without a
// nested event loop, and each answer does what its button says.
class UnsavedChangesQuitTest : public QObject {
    Q_OBJECT

    static void click(QMessageBox* box, const char* button)
    {
        QVERIFY(box);
        auto* pressed = box->findChild<QPushButton*>(button);
        QVERIFY(pressed);
        pressed->click();
    }

private slots:
    void nothingUnsavedQuitsAtOnce()
    {
        UnsavedFiles unsaved;
        UnsavedChangesQuit guard(&unsaved);
        DialogAnswers answers;
        QVERIFY(!guard.hold([] { QFAIL("the caller quits itself"); }));
        QCoreApplication::processEvents();
        QVERIFY(answers.seen.isEmpty());
    }

    void answerDoesWhatItSays_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("wait") << "wait";
        QTest::newRow("quit anyway") << "quit anyway";
    }
    void answerDoesWhatItSays()
    {
        QFETCH(QString, answer);
        UnsavedFiles unsaved;
        unsaved.failed("/data/instances/one/instance.cfg", "The disk is full: /data/instances/one/instance.cfg could not be saved (No space left on device)");
        UnsavedChangesQuit guard(&unsaved);
        DialogAnswers answers;
        QString told;
        answers.next<QMessageBox>([&](QMessageBox* box) {
            told = box->informativeText();
            click(box, answer == "wait" ? "waitForSaves" : "quitAnyway");
        });
        int quits = 0;
        int waits = 0;
        QVERIFY(guard.hold([&quits] { ++quits; }, [&waits] { ++waits; }));
        // Asked without waiting here: the answer comes through the event loop.
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(quits, 0);
        QTRY_VERIFY(answers.allClosed());
        QCOMPARE(answers.seen[0].title, QStringLiteral("Changes not saved"));
        QCOMPARE(answers.seen[0].format, Qt::PlainText);
        QVERIFY2(told.contains("/data/instances/one/instance.cfg") && told.contains("The disk is full"), qPrintable(told));

        if (answer == "quit anyway") {
            QCOMPARE(quits, 1);
            QCOMPARE(waits, 0);
            // The quit that follows is let through.
            QVERIFY(!guard.hold([] {}));
            return;
        }
        QCOMPARE(waits, 1);
        QCOMPARE(quits, 0);
        // Still held: another quit asks again, and may still wait.
        answers.next<QMessageBox>([](QMessageBox* box) { click(box, "waitForSaves"); });
        QVERIFY(guard.hold([&quits] { ++quits; }));
        QTRY_VERIFY(answers.allClosed());
        QCOMPARE(answers.seen.size(), 2);
        QCOMPARE(quits, 0);
        // The save lands: the program quits, once.
        unsaved.saved("/data/instances/one/instance.cfg");
        QTRY_COMPARE(quits, 1);
        QCoreApplication::processEvents();
        QCOMPARE(quits, 1);
    }

    // Escape is the safe answer: the quit waits.
    void escapeWaits()
    {
        UnsavedFiles unsaved;
        unsaved.failed("/data/accounts.json", "/data/accounts.json could not be saved: Read-only file system");
        UnsavedChangesQuit guard(&unsaved);
        DialogAnswers answers;
        answers.next<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
        int quits = 0;
        QVERIFY(guard.hold([&quits] { ++quits; }));
        QTRY_VERIFY(answers.allClosed());
        QCOMPARE(quits, 0);
        unsaved.saved("/data/accounts.json");
        QTRY_COMPARE(quits, 1);
    }
};

QTEST_MAIN(UnsavedChangesQuitTest)
#include "UnsavedChangesQuitTest.moc"
