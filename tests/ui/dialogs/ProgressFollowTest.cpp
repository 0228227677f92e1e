/*
 * Runs progress windows and guarded message boxes against the event loop and checks when results
 * arrive, in what order, and what is left afterwards. Each test decides through EndedByTest when
 * and how its task ends. DialogAnswers records the boxes that open and replies to them by queued
 * function, by standing function or by title. Replies come once events are processed, so the tests
 * compare at once to prove that nothing was answered yet, and use the QTRY macros to wait for the
 * rest.
 */
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/ProgressDialog.h"

#include "DialogAnswers.h"
#include "EndedByTest.h"
#include "NestedLoop.h"

#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The progress window that follows a task without waiting, and the seam the
// program's questions open by.
class ProgressFollowTest : public QObject {
    Q_OBJECT

private slots:
    void followsWithoutWaiting_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("succeeded");
        // An empty list means the run must end without an outcome box; boxText is then empty too
        // and its check is skipped.
        QTest::addColumn<QStringList>("boxTitles");
        QTest::addColumn<QString>("boxText");
        QTest::newRow("success") << "succeed" << true << QStringList() << QString();
        QTest::newRow("success with warnings") << "warn" << true << QStringList { "Job warnings" } << "one\ntwo";
        // The tags must reach the user as typed, which the plain text format check in the test
        // pins down.
        QTest::newRow("failure") << "fail" << false << QStringList { "Job failed" } << "<b>disk</b> full";
        QTest::newRow("abort says nothing") << "abort" << false << QStringList() << QString();
    }
    void followsWithoutWaiting()
    {
        QFETCH(QString, end);
        QFETCH(bool, succeeded);
        QFETCH(QStringList, boxTitles);
        QFETCH(QString, boxText);

        DialogAnswers answers;
        // Both titles have an answer in every row, so a box opened in the wrong row still gets one
        // and then shows up in the title comparison.
        answers.answers["Job failed"] = QMessageBox::Ok;
        answers.answers["Job warnings"] = QMessageBox::Ok;
        QWidget parent;
        parent.show();
        EndedByTest task;
        if (end == "warn")
            task.carried = { "one", "two" };
        // Nothing here deletes the window. The QPointer turns null when it goes, which the test
        // waits for after the task has ended.
        QPointer<ProgressDialog> dialog = new ProgressDialog(&parent);
        dialog->setOutcomeBoxes("Job failed", "Job warnings");
        QSignalSpy ended(dialog.data(), &ProgressDialog::ended);
        QVERIFY(!spinsEventLoop([&] { dialog->runTask(&task); }));
        QVERIFY(dialog->isVisible());
        QTRY_VERIFY(task.isRunning());

        if (end == "fail")
            task.fail("<b>disk</b> full");
        else if (end == "abort")
            task.abortNow();
        else
            task.succeed();

        // No waiting macro here: the signal must have been emitted, exactly once, by the time the
        // call that ended the task returns.
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().first().toBool(), succeeded);
        QTRY_VERIFY(!dialog);
        QStringList boxes = answers.titles();
        boxes.removeAll(QString("Quorvale / Working"));
        QCOMPARE(boxes, boxTitles);
        if (!boxText.isEmpty()) {
            QCOMPARE(answers.seen.last().text, boxText);
            QCOMPARE(answers.seen.last().format, Qt::PlainText);
        }
    }

    void nothingToFollow_data()
    {
        QTest::addColumn<QString>("given");
        QTest::newRow("null") << "null";
        QTest::newRow("finished") << "finished";
    }
    // With nothing left to run, the window stays hidden, reports its end later and then goes away.
    // A null task counts as success, while one that already failed reports false.
    void nothingToFollow()
    {
        QFETCH(QString, given);
        EndedByTest task;
        if (given == "finished") {
            task.start();
            task.fail("earlier");
        }
        QPointer<ProgressDialog> dialog = new ProgressDialog;
        QSignalSpy ended(dialog.data(), &ProgressDialog::ended);
        dialog->runTask(given == "null" ? nullptr : &task);
        // Not from inside the call: the caller sets up what follows first.
        QCOMPARE(ended.size(), 0);
        QVERIFY(!dialog->isVisible());
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(ended.first().first().toBool(), given == "null");
        QTRY_VERIFY(!dialog);
    }

    void ownedTaskGoesWithTheWindow()
    {
        auto task = std::make_unique<EndedByTest>();
        // Taken before the move, which leaves the unique_ptr empty. The QPointer observes without
        // owning, so it shows when the task is destroyed.
        QPointer<EndedByTest> watched = task.get();
        auto* dialog = new ProgressDialog;
        dialog->runOwnedTask(std::move(task));
        QTRY_VERIFY(watched && watched->isRunning());
        watched->succeed();
        QTRY_VERIFY(!watched);
    }

    // One queued function, one answer by title and one box with neither: First gets Yes from the
    // function, Second gets No by its title, and Third ends with Cancel although it has no such
    // button.
    void answersComeFromTheEventLoopInOrder()
    {
        DialogAnswers answers;
        QWidget parent;
        parent.show();
        QObject context;
        QList<int> results;
        QStringList order;
        answers.next<QMessageBox>([&order](QMessageBox* box) {
            order << box->windowTitle();
            box->done(QMessageBox::Yes);
        });
        answers.answers["Second"] = QMessageBox::No;
        for (const char* title : { "First", "Second", "Third" }) {
            auto* box = new QMessageBox(QMessageBox::Question, title, "?", QMessageBox::Yes | QMessageBox::No, &parent);
            openGuardedDialog(box, &context, [&results](int result) { results << result; }, {});
        }
        // Nothing is answered from inside the calls that opened them.
        QVERIFY(results.isEmpty());
        QCOMPARE(answers.titles(), (QStringList { "First", "Second", "Third" }));
        QTRY_COMPARE(results.size(), 3);
        QCOMPARE(results, (QList<int> { QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel }));
        // The queued function ran for one box and is used up, so nothing is pending either.
        QCOMPARE(order, QStringList { "First" });
        QCOMPARE(answers.pending(), 0);
    }

    // A standing answer takes each dialog of its type a queued one left, and
    // stays for the next.
    void standingAnswersTakeEachOne()
    {
        DialogAnswers answers;
        QObject context;
        QList<int> results;
        // The queued function goes before the standing one: First takes the No, Second and Third
        // take the Yes.
        answers.next<QMessageBox>([](QMessageBox* box) { box->done(QMessageBox::No); });
        answers.every<QMessageBox>([](QMessageBox* box) { box->done(QMessageBox::Yes); });
        for (const char* title : { "First", "Second", "Third" }) {
            auto* box = new QMessageBox(QMessageBox::Question, title, "?", QMessageBox::Yes | QMessageBox::No);
            openGuardedDialog(box, &context, [&results](int result) { results << result; }, {});
        }
        QTRY_COMPARE(results.size(), 3);
        QCOMPARE(results, (QList<int> { QMessageBox::No, QMessageBox::Yes, QMessageBox::Yes }));
    }

    // Answers made while others live (a helper's own) answer until they go;
    // then the others answer again.
    void innerAnswersGiveBackToTheOuter()
    {
        DialogAnswers outer;
        outer.answers["Asked"] = QMessageBox::Yes;
        QObject context;
        QList<int> results;
        const auto ask = [&] {
            auto* box = new QMessageBox(QMessageBox::Question, "Asked", "?", QMessageBox::Yes | QMessageBox::No);
            openGuardedDialog(box, &context, [&results](int result) { results << result; }, {});
        };
        {
            DialogAnswers inner;
            // The inner object has no answer for this title, so the box gets Cancel; the Yes held
            // by the outer one is not used.
            ask();
            QTRY_COMPARE(results.size(), 1);
            QCOMPARE(inner.titles(), QStringList { "Asked" });
        }
        ask();
        QTRY_COMPARE(results.size(), 2);
        QCOMPARE(results, (QList<int> { QMessageBox::Cancel, QMessageBox::Yes }));
        QCOMPARE(outer.titles(), QStringList { "Asked" });
    }

    void observerEndsWithTheAnswers()
    {
        QObject context;
        bool answered = false;
        {
            DialogAnswers answers;
        }
        auto* box = new QMessageBox(QMessageBox::Question, "Left", "?", QMessageBox::Yes | QMessageBox::No);
        QPointer<QMessageBox> watched = box;
        openGuardedDialog(box, &context, [&answered](int) { answered = true; }, {});
        // Gives a leftover reply its chance to arrive, so the checks after this mean that the box
        // was really left alone.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QVERIFY(watched && watched->isVisible());
        QVERIFY(!answered);
        // Closing by hand runs the callback before done() returns, so the flag can be checked
        // without waiting.
        box->done(QMessageBox::No);
        QVERIFY(answered);
    }
};

QTEST_MAIN(ProgressFollowTest)
#include "ProgressFollowTest.moc"
