/*
 * Runs SequentialTask over FakeTask steps and checks that they run one after another, that the
 * first step that does not succeed ends the sequence, and how status and progress are passed on.
 * The steps either end by themselves, following an outcome from the data table, or wait until the
 * case ends them. The cases wait with QTRY_VERIFY before they look at a step or end it, as a step
 * may start only on a later turn of the event loop.
 */
#include "TaskTestSupport.h"

#include "tasks/SequentialTask.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using Outcome = FakeTask::Outcome;

class SequentialTaskTest : public QObject {
    Q_OBJECT

private slots:
    // Silences only the debug lines of this category; warnings and criticals still reach
    // LogCapture, which the failing rows rely on.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("launcher.task.debug=false")); }
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void stopsAtTheFirstFailure_data()
    {
        QTest::addColumn<QList<Outcome>>("outcomes");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QList<int>>("starts");
        QTest::newRow("no subtasks") << QList<Outcome>{} << true << QString() << QList<int>{};
        QTest::newRow("all succeed") << QList<Outcome>{ Outcome::Succeed, Outcome::Succeed, Outcome::Succeed } << true
                                     << QString() << QList<int>{ 1, 1, 1 };
        // The third start count is 0 because the failure of the second step keeps the third from
        // starting.
        QTest::newRow("middle fails") << QList<Outcome>{ Outcome::Succeed, Outcome::Fail, Outcome::Succeed } << false
                                      << "x" << QList<int>{ 1, 1, 0 };
        QTest::newRow("first fails") << QList<Outcome>{ Outcome::Fail, Outcome::Succeed } << false << "x"
                                     << QList<int>{ 1, 0 };
        // An aborted step makes the sequence fail rather than abort, and the reason is "Aborted",
        // not the scripted "x".
        QTest::newRow("aborted subtask") << QList<Outcome>{ Outcome::Abort, Outcome::Succeed } << false << "Aborted"
                                         << QList<int>{ 1, 0 };
    }

    void stopsAtTheFirstFailure()
    {
        QFETCH(QList<Outcome>, outcomes);
        QFETCH(bool, succeeds);
        QFETCH(QString, reason);
        QFETCH(QList<int>, starts);

        SequentialTask sequence("chain");
        QList<shared_qobject_ptr<FakeTask>> subs;
        for (auto outcome : outcomes) {
            subs.append(makeShared<FakeTask>(outcome, QStringLiteral("x")));
            sequence.addTask(subs.last());
        }
        QSignalSpy stepSpy(&sequence, &Task::stepProgress);
        // Connected before start(), so no end signal is missed even if the sequence ends within
        // that call.
        EndLog ends(sequence);
        LogCapture log;
        sequence.start();
        QTRY_VERIFY(sequence.isFinished());
        // The extra turns give a second end signal or a wrongly started step the chance to show up
        // before the counts are compared.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();

        QCOMPARE(sequence.wasSuccessful(), succeeds);
        QCOMPARE(ends.events.size(), 2);
        QCOMPARE(ends.events.last(), QStringLiteral("finished"));
        QList<int> actualStarts;
        for (const auto& sub : subs)
            actualStarts.append(sub->starts);
        QCOMPARE(actualStarts, starts);
        if (!succeeds) {
            QCOMPARE(sequence.failReason(), reason);
            // The subtask's reason is logged as a warning before the sequence fails.
            QCOMPARE(log.matching(QtWarningMsg, "default", "\"" + reason + "\"").size(), 1);
            QCOMPARE(stepSpy.last().at(0).value<TaskStepProgress>().state, TaskStepState::Failed);
            QVERIFY(log.matching(QtCriticalMsg, "launcher.task", "while not running").isEmpty());
        }
    }

    void statusCountsTheCurrentStep()
    {
        SequentialTask sequence;
        auto a = makeShared<FakeTask>();
        auto b = makeShared<FakeTask>();
        auto c = makeShared<FakeTask>();
        sequence.addTask(a);
        sequence.addTask(b);
        sequence.addTask(c);
        sequence.start();
        // Ending a step that is not running yet would only log an error, and the sequence would
        // never move on.
        QTRY_VERIFY(a->isRunning());
        QCOMPARE(sequence.getStatus(), QStringLiteral("Executing task 1 out of 3"));
        QCOMPARE(b->starts, 0);

        a->succeed();
        QTRY_VERIFY(b->isRunning());
        QCOMPARE(sequence.getStatus(), QStringLiteral("Executing task 2 out of 3"));
        // Progress counts the steps that have ended, the status names the one under way: with one
        // of three done they read 1 of 3 and "task 2 out of 3".
        QCOMPARE(sequence.getProgress(), 1);
        QCOMPARE(sequence.getTotalProgress(), 3);
        QCOMPARE(c->starts, 0);

        b->succeed();
        QTRY_VERIFY(c->isRunning());
        c->succeed();
        QTRY_VERIFY(sequence.wasSuccessful());
        QCOMPARE(sequence.getProgress(), 3);
        QCOMPARE(sequence.getTotalProgress(), 3);
    }

    void singleStepReportsPassThrough()
    {
        SequentialTask sequence;
        auto only = makeShared<FakeTask>();
        sequence.addTask(only);
        sequence.start();
        QTRY_VERIFY(only->isRunning());
        QCOMPARE(sequence.getStatus(), QStringLiteral("Executing task 1 out of 1"));
        only->setStatus("Resolving");
        QCOMPARE(sequence.getStatus(), QStringLiteral("Resolving"));
        only->setProgress(2, 8);
        // The step's own status replaced the counting text; its next progress report brings that
        // text back, while its figures, 2 of 8, become those of the sequence.
        QCOMPARE(sequence.getStatus(), QStringLiteral("Executing task 1 out of 1"));
        QCOMPARE(sequence.getProgress(), 2);
        QCOMPARE(sequence.getTotalProgress(), 8);
        only->succeed();
        QTRY_VERIFY(sequence.wasSuccessful());
    }

    void abortStopsTheSequence()
    {
        SequentialTask sequence;
        auto running = makeShared<FakeTask>();
        auto next = makeShared<FakeTask>();
        // A FakeTask refuses abort() by default, so the step under way is made abortable before
        // the sequence is told to stop.
        running->setAbortable(true);
        sequence.addTask(running);
        sequence.addTask(next);
        EndLog ends(sequence);
        sequence.start();
        QTRY_VERIFY(running->isRunning());
        QVERIFY(sequence.abort());
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(ends.events, (QStringList{ "aborted", "finished" }));
        QCOMPARE(next->starts, 0);
    }
};

QTEST_GUILESS_MAIN(SequentialTaskTest)
#include "SequentialTaskTest.moc"
