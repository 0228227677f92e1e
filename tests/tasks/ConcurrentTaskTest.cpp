/*
 * Drives a ConcurrentTask with FakeTask subtasks whose outcome the test chooses, and checks start
 * order, the limit on running subtasks, status texts, step records, failure reasons, abort, reuse
 * and destruction. addFake queues a subtask and hands it back, so that a test can end it by hand
 * and count its starts. The container does much of its work in later event-loop turns: tests wait
 * with the QTRY macros for what must happen, and call settle before checking what must not. Spies
 * and end logs are created just before the step they observe, so that they count only its signals.
 */
#include "TaskTestSupport.h"

#include "tasks/ConcurrentTask.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace concurrenttasktest {
// Exposes the bookkeeping that subclasses such as the download job read.
class Container : public ConcurrentTask {
public:
    using ConcurrentTask::ConcurrentTask;
    qsizetype queued() const { return queue.size(); }
    qsizetype running() const { return runningTasks.size(); }
    qsizetype done() const { return doneTasks.size(); }
    // The keys are raw pointers, so subtasks are compared by identity, in no particular order, and
    // the set keeps none of them alive.
    QSet<Task*> failedSet() const { return QSet<Task*>(failedTasks.keyBegin(), failedTasks.keyEnd()); }
    QSet<Task*> succeededSet() const { return QSet<Task*>(succeededTasks.keyBegin(), succeededTasks.keyEnd()); }
    State currentState() const { return state; }
};

// A container of independent subtasks, which refills a freed slot at once.
class RefillingContainer : public Container {
public:
    using Container::Container;

protected:
    bool startsNextAtOnce() const override { return true; }
};

// Turns the event loop twenty times so that queued calls get their chance to run. It is meant for
// checks that something did not happen: a QTRY macro would pass there at once, before the unwanted
// call had run.
void settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

// By default the subtask waits, that is, it keeps running until the test calls succeed or fail on
// it. The returned pointer shares ownership with the container, so the subtask can still be
// inspected after the container has let go of it.
shared_qobject_ptr<FakeTask> addFake(ConcurrentTask& container, FakeTask::Outcome outcome = FakeTask::Outcome::Wait,
                                     const QString& reason = {})
{
    auto task = makeShared<FakeTask>(outcome, reason);
    container.addTask(task);
    return task;
}
}  // namespace concurrenttasktest

using namespace concurrenttasktest;

// QtTest runs each private slot as a test. A slot ending in _data fills the table for the test of
// the same name, which then runs once per row.
class ConcurrentTaskTest : public QObject {
    Q_OBJECT

private slots:
    // Only debug messages are switched off. Critical messages of the same category must stay on,
    // because the abort tests search the captured log for them.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("launcher.task.debug=false")); }
    // processEvents alone does not deliver deferred deletes when no event loop is running, so they
    // are sent by hand here to keep the objects of one test from living on into the next.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void emptyContainerSucceedsOnItsFirstTurn()
    {
        Container container("empty");
        EndLog ends(container);
        QSignalSpy statusSpy(&container, &Task::status);
        QSignalSpy progressSpy(&container, &Task::progress);
        container.start();
        // Even with nothing to do, the container must not end inside start, so a caller can still
        // connect to its signals after the call.
        QVERIFY(ends.events.isEmpty());
        QTRY_VERIFY(container.isFinished());
        QCOMPARE(ends.events, (QStringList{ "succeeded", "finished" }));
        QCOMPARE(statusSpy.count(), 0);
        QCOMPARE(progressSpy.count(), 0);
        QCOMPARE(container.objectName(), QStringLiteral("empty"));
        QVERIFY(container.canAbort());
    }

    void subtasksStartInALaterTurn()
    {
        Container container;
        auto sub = addFake(container);
        container.start();
        // No event has been processed yet, so a start counted here would mean that the subtask was
        // started from within start itself.
        QCOMPARE(sub->starts, 0);
        QTRY_COMPARE(sub->starts, 1);
    }

    void singleSubtaskIsFollowed()
    {
        Container container;
        auto sub = addFake(container);
        QSignalSpy stepSpy(&container, &Task::stepProgress);
        container.start();
        QTRY_VERIFY(sub->isRunning());
        QCOMPARE(container.getStatus(), QStringLiteral("Executing 1 task:"));
        QCOMPARE(container.getStepProgress().size(), 1);
        // The record exists as soon as the subtask runs, but it stays at Waiting and no step
        // signal is sent until the subtask reports something.
        QCOMPARE(container.getStepProgress().first()->state, TaskStepState::Waiting);
        QCOMPARE(stepSpy.count(), 0);

        sub->setStatus("Downloading");
        QCOMPARE(container.getStatus(), QStringLiteral("Downloading"));
        sub->setDetails("a.jar");
        QCOMPARE(container.getDetails(), QStringLiteral("a.jar"));
        sub->setProgress(3, 10);
        // A progress report puts the container's own text back in place of the copied status. The
        // step record keeps "Downloading", as the check of the last step shows.
        QCOMPARE(container.getStatus(), QStringLiteral("Executing 1 task:"));
        QCOMPARE(container.getProgress(), 3);
        QCOMPARE(container.getTotalProgress(), 10);
        sub->setProgress(4, 10);

        // One step signal per report: the status, the details and two progress updates make four.
        QCOMPARE(stepSpy.count(), 4);
        const auto last = stepSpy.last().at(0).value<TaskStepProgress>();
        QCOMPARE(last.uid, sub->getUid());
        QCOMPARE(last.state, TaskStepState::Running);
        QCOMPARE(last.status, QStringLiteral("Downloading"));
        QCOMPARE(last.details, QStringLiteral("a.jar"));
        QCOMPARE(last.current, 4);
        // The old values are those of the report before: after 3 of 10 and then 4 of 10,
        // oldCurrent is 3 and current is 4.
        QCOMPARE(last.oldCurrent, 3);
        QCOMPARE(last.total, 10);
        QCOMPARE(last.oldTotal, 10);

        sub->succeed();
        QCOMPARE(stepSpy.count(), 5);
        QCOMPARE(stepSpy.last().at(0).value<TaskStepProgress>().state, TaskStepState::Succeeded);
        // The record is already gone when succeed returns, while the end of the container itself
        // is waited for below.
        QVERIFY(container.getStepProgress().isEmpty());
        QCOMPARE(container.getStatus(), QStringLiteral("Task finished."));
        QTRY_VERIFY(container.wasSuccessful());
    }

    void limitBoundsTheRunningSubtasks_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("firstWave");
        // firstWave is how many subtasks must start before any has ended: the smaller of limit and
        // count, but at least 1. With limit 6 and count 8 it is 6; with limit 0 and count 2 it is
        // 1.
        QTest::newRow("3 with limit 2") << 2 << 3 << 2;
        QTest::newRow("8 with default limit") << 6 << 8 << 6;
        QTest::newRow("2 with limit 1") << 1 << 2 << 1;
        QTest::newRow("limit below 1 runs one at a time") << 0 << 2 << 1;
    }

    void limitBoundsTheRunningSubtasks()
    {
        QFETCH(int, limit);
        QFETCH(int, count);
        QFETCH(int, firstWave);
        Container container("limited", limit);
        QList<shared_qobject_ptr<FakeTask>> subs;
        for (int i = 0; i < count; ++i)
            subs.append(addFake(container));
        container.start();
        // Waits for the last subtask of the first wave, then lets the loop turn on, so that one
        // started beyond the limit would show up in the counts below.
        QTRY_COMPARE(subs.at(firstWave - 1)->starts, 1);
        settle();
        for (int i = 0; i < count; ++i)
            QCOMPARE(subs.at(i)->starts, i < firstWave ? 1 : 0);
        QCOMPARE(container.running(), firstWave);

        // Each end frees one slot, taken by the next queued subtask in order.
        subs.first()->succeed();
        QTRY_COMPARE(subs.at(firstWave)->starts, 1);
        settle();
        for (int i = firstWave + 1; i < count; ++i)
            QCOMPARE(subs.at(i)->starts, 0);

        // Each round ends whatever is running. One subtask at least should end per round, so count
        // rounds are enough, and a container that stalls fails the check after the loop instead of
        // hanging the test.
        for (int round = 0; round < count && !container.isFinished(); ++round) {
            QVERIFY(container.running() <= firstWave);
            for (const auto& sub : subs)
                if (sub->isRunning())
                    sub->succeed();
            settle();
        }
        QVERIFY(container.wasSuccessful());
        for (const auto& sub : subs)
            QCOMPARE(sub->starts, 1);
    }

    void statusCountsRunningAndDone()
    {
        Container container("three", 2);
        auto a = addFake(container);
        auto b = addFake(container);
        auto c = addFake(container);
        container.start();
        QTRY_VERIFY(a->isRunning() && b->isRunning());
        QCOMPARE(container.getStatus(), QStringLiteral("Executing 2 task(s) (0 out of 3 are done)"));
        // With several subtasks, progress counts the ended ones rather than adding up their own
        // progress: 0 of 3 here, 1 of 3 once a has ended and 3 of 3 at the end.
        QCOMPARE(container.getProgress(), 0);
        QCOMPARE(container.getTotalProgress(), 3);
        QVERIFY(container.isMultiStep());

        a->succeed();
        QTRY_VERIFY(c->isRunning());
        // c has taken the slot that a left, so two are still running while the done count has gone
        // up to 1.
        QCOMPARE(container.getStatus(), QStringLiteral("Executing 2 task(s) (1 out of 3 are done)"));
        QCOMPARE(container.getProgress(), 1);
        QCOMPARE(container.getTotalProgress(), 3);

        // Details of one subtask among several are not copied to the container.
        b->setDetails("b only");
        QVERIFY(container.getDetails().isEmpty());
        b->succeed();
        c->succeed();
        QTRY_VERIFY(container.wasSuccessful());
        QCOMPARE(container.getProgress(), 3);
        QCOMPARE(container.getStatus(), QStringLiteral("Executing 0 task(s) (3 out of 3 are done)"));
    }

    void failureReasonIsComposed_data()
    {
        QTest::addColumn<QStringList>("reasons");
        QTest::addColumn<int>("successes");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QStringList>("lines");
        // head is the expected first line of the reason and lines are those after it, in any
        // order. One failure passes on its own reason, or "Task failed" if that is empty. From two
        // failures on, a fixed first line is followed by the reasons that are not empty: "A", ""
        // and "C" give three lines in all.
        QTest::newRow("one failure") << QStringList{ "A" } << 1 << "A" << QStringList{};
        QTest::newRow("one failure, empty reason") << QStringList{ "" } << 0 << "Task failed" << QStringList{};
        QTest::newRow("two failures") << QStringList{ "A", "B" } << 1 << "Multiple subtasks failed"
                                      << QStringList{ "A", "B" };
        QTest::newRow("two empty reasons") << QStringList{ "", "" } << 0 << "Multiple subtasks failed" << QStringList{};
        QTest::newRow("empty reasons are left out") << QStringList{ "A", "", "C" } << 2 << "Multiple subtasks failed"
                                                    << QStringList{ "A", "C" };
    }

    void failureReasonIsComposed()
    {
        QFETCH(QStringList, reasons);
        QFETCH(int, successes);
        QFETCH(QString, head);
        QFETCH(QStringList, lines);

        // The last row has 2 successes and 3 failures, five subtasks for a limit of 2, so some are
        // still queued when the first failure comes in and must run all the same.
        Container container("job", 2);
        for (int i = 0; i < successes; ++i)
            addFake(container, FakeTask::Outcome::Succeed);
        for (const auto& reason : reasons)
            addFake(container, FakeTask::Outcome::Fail, reason);
        QSignalSpy failedSpy(&container, &Task::failed);
        container.start();
        QTRY_VERIFY(container.isFinished());
        QCOMPARE(container.currentState(), Task::State::Failed);

        // Every subtask ran although some failed early.
        QCOMPARE(container.done(), reasons.size() + successes);
        QCOMPARE(failedSpy.count(), 1);
        const QString reason = container.failReason();
        QCOMPARE(failedSpy.at(0).at(0).toString(), reason);
        QStringList got = reason.split('\n');
        QCOMPARE(got.takeFirst(), head);
        // The failed set has no defined order; compare the lines as a set.
        QCOMPARE(QSet<QString>(got.begin(), got.end()), QSet<QString>(lines.begin(), lines.end()));
        // Comparing sets hides a line that appears twice, so the number of lines is checked as
        // well.
        QCOMPARE(got.size(), lines.size());
    }

    void abortedSubtaskCountsAsFailed()
    {
        Container container;
        auto sub = addFake(container, FakeTask::Outcome::Abort);
        QSignalSpy stepSpy(&container, &Task::stepProgress);
        container.start();
        QTRY_VERIFY(container.isFinished());
        // Nobody called abort on the container here. The subtask ended as aborted by itself, which
        // the container treats like any other failed subtask.
        QCOMPARE(container.failReason(), QStringLiteral("Aborted"));
        QCOMPARE(container.failedSet(), QSet<Task*>{ sub.get() });
        QCOMPARE(stepSpy.last().at(0).value<TaskStepProgress>().state, TaskStepState::Failed);
    }

    void finishedSubtasksAreSortedIntoSucceededAndFailed()
    {
        Container container;
        auto ok1 = addFake(container, FakeTask::Outcome::Succeed);
        auto bad = addFake(container, FakeTask::Outcome::Fail, "nope");
        auto ok2 = addFake(container, FakeTask::Outcome::Succeed);
        container.start();
        QTRY_VERIFY(container.isFinished());
        QCOMPARE(container.done(), 3);
        QCOMPARE(container.succeededSet(), (QSet<Task*>{ ok1.get(), ok2.get() }));
        QCOMPARE(container.failedSet(), QSet<Task*>{ bad.get() });

        // The subtasks stay valid after this because the test holds its own pointers; only the
        // container's records of them go.
        container.clear();
        QVERIFY(container.succeededSet().isEmpty());
        QVERIFY(container.failedSet().isEmpty());
        QCOMPARE(container.done(), 0);
    }

    void nestedStepsAreForwardedUnchanged()
    {
        Container container;
        auto sub = addFake(container);
        QSignalSpy stepSpy(&container, &Task::stepProgress);
        container.start();
        QTRY_VERIFY(sub->isRunning());
        TaskStepProgress inner;
        inner.status = "inner";
        inner.update(1, 2);
        sub->step(inner);
        // A step from inside the subtask is passed on once with its own uid, not merged into the
        // record the container keeps for that subtask.
        QCOMPARE(stepSpy.count(), 1);
        const auto got = stepSpy.at(0).at(0).value<TaskStepProgress>();
        QCOMPARE(got.uid, inner.uid);
        QCOMPARE(got.status, QStringLiteral("inner"));
        QCOMPARE(got.current, 1);
        sub->succeed();
        QTRY_VERIFY(container.isFinished());
    }

    void stepRecordsExistOnlyWhileSubtasksRun()
    {
        Container container;
        auto a = addFake(container);
        auto b = addFake(container);
        container.start();
        QTRY_VERIFY(a->isRunning() && b->isRunning());
        QSet<QUuid> ids;
        for (const auto& record : container.getStepProgress())
            ids.insert(record->uid);
        QCOMPARE(ids, (QSet<QUuid>{ a->getUid(), b->getUid() }));
        // The record of a goes away during this call, without a turn of the event loop, and that
        // of b is left alone.
        a->fail("x");
        QCOMPARE(container.getStepProgress().size(), 1);
        QCOMPARE(container.getStepProgress().first()->uid, b->getUid());
        b->succeed();
        QVERIFY(container.getStepProgress().isEmpty());
        QTRY_VERIFY(container.isFinished());
    }

    void subtaskAddedWhileRunningWaitsForASlot()
    {
        Container container("late", 1);
        auto first = addFake(container);
        container.start();
        QTRY_VERIFY(first->isRunning());
        // Adding to a running container only queues the subtask. With the limit of 1 already used
        // up, it starts after the first one has ended.
        auto late = addFake(container);
        settle();
        QCOMPARE(late->starts, 0);
        first->succeed();
        QTRY_VERIFY(late->isRunning());
        late->succeed();
        QTRY_VERIFY(container.wasSuccessful());
    }

    void freedSlotIsRefilledAtOnceWhereAllowed()
    {
        RefillingContainer container("refill", 1);
        auto first = addFake(container);
        auto second = addFake(container);
        container.start();
        QTRY_VERIFY(first->isRunning());
        first->succeed();
        // Inside the end signal of the first, no event-loop turn between.
        QCOMPARE(second->starts, 1);
        // Refilling at once still respects the limit: the ended subtask has left the running set
        // by the time the next is counted.
        QCOMPARE(container.running(), 1);

        // Ending the container still waits for a later turn.
        EndLog ends(container);
        second->succeed();
        QVERIFY(ends.events.isEmpty());
        QTRY_VERIFY(container.wasSuccessful());
        QCOMPARE(ends.events, (QStringList{ "succeeded", "finished" }));
    }

    void refillDoesNotRecurseThroughSubtasksEndingAtOnce()
    {
        // Subtasks that end while starting go through the event queue one by one instead of
        // nesting a start inside the end of the one before.
        RefillingContainer container("refill", 1);
        // This one waits, so that the test decides when the first slot is freed; the three behind
        // it fail as soon as they are started.
        auto first = addFake(container);
        QList<shared_qobject_ptr<FakeTask>> quick;
        for (int i = 0; i < 3; ++i)
            quick.append(addFake(container, FakeTask::Outcome::Fail, QStringLiteral("no")));
        container.start();
        QTRY_VERIFY(first->isRunning());
        first->succeed();
        QCOMPARE(quick.at(0)->starts, 1);
        // first->succeed() starts quick 0 directly. That one fails during its own start, and the
        // slot it frees is refilled through the event queue, so quick 1 has not started when the
        // call returns.
        QCOMPARE(quick.at(1)->starts, 0);
        QTRY_VERIFY(container.isFinished());
        for (const auto& task : quick)
            QCOMPARE(task->starts, 1);
        QCOMPARE(container.failedSet().size(), 3);
    }

    void abortFromAStateUpdateStopsTheRefill()
    {
        RefillingContainer container("refill", 1);
        auto first = addFake(container);
        auto second = addFake(container);  // not abortable: it must not be asked
        container.start();
        QTRY_VERIFY(first->isRunning());
        bool aborted = false;
        // The step signal for a succeeded subtask is sent from inside first->succeed(), before the
        // freed slot is refilled. Aborting in the handler therefore hits the container in the
        // middle of handling that end, and it has to notice before it starts the next subtask.
        connect(&container, &Task::stepProgress, this, [&](const TaskStepProgress& step) {
            if (step.state == TaskStepState::Succeeded && !aborted)
                aborted = container.abort();
        });
        first->succeed();
        // No event has been processed since succeed was called, so this proves that the abort ran
        // within that call.
        QVERIFY(aborted);
        settle();
        QCOMPARE(second->starts, 0);
        QCOMPARE(container.currentState(), Task::State::AbortedByUser);
    }

    void isMultiStepCountsSubtasks()
    {
        Container container;
        addFake(container);
        QVERIFY(!container.isMultiStep());
        addFake(container);
        QVERIFY(container.isMultiStep());
    }

    void abortStopsRunningSubtasksAndEmptiesTheQueue()
    {
        Container container("abortable", 2);
        auto a = addFake(container);
        auto b = addFake(container);
        auto queued = addFake(container);
        // A FakeTask refuses to abort unless it is told otherwise, and one refusal among the
        // running subtasks makes the container's abort fail. The queued one needs no such setting,
        // since it is not running.
        a->setAbortable(true);
        b->setAbortable(true);
        EndLog ends(container);
        container.start();
        QTRY_VERIFY(a->isRunning() && b->isRunning());

        LogCapture log;
        QVERIFY(container.abort());
        settle();
        QCOMPARE(ends.events, (QStringList{ "aborted", "finished" }));
        QCOMPARE(container.currentState(), Task::State::AbortedByUser);
        QCOMPARE(container.failReason(), QStringLiteral("Aborted"));
        QCOMPARE(a->currentState(), Task::State::AbortedByUser);
        QCOMPARE(b->currentState(), Task::State::AbortedByUser);
        QCOMPARE(queued->starts, 0);
        QCOMPARE(container.queued(), 0);
        // Aborting a and b makes them report their ends to a container that is being aborted too;
        // this must not lead to a critical message about a task that is not running.
        QVERIFY(log.matching(QtCriticalMsg, "launcher.task", "while not running").isEmpty());
    }

    void abortFailsWhenASubtaskRefuses()
    {
        Container container;
        auto stubborn = addFake(container);
        container.start();
        QTRY_VERIFY(stubborn->isRunning());
        QSignalSpy failedSpy(&container, &Task::failed);
        // A refusal makes abort return false and fails the container within the same call,
        // although the subtask goes on running.
        QVERIFY(!container.abort());
        QCOMPARE(failedSpy.count(), 1);
        QCOMPARE(container.failReason(), QStringLiteral("Failed to abort all running tasks."));
        QVERIFY(stubborn->isRunning());
        // The late end of the subtask must neither send a second failed signal nor turn the failed
        // container into a successful one.
        stubborn->succeed();
        settle();
        QCOMPARE(failedSpy.count(), 1);
        QCOMPARE(container.currentState(), Task::State::Failed);
    }

    void abortWithNothingRunning_data()
    {
        QTest::addColumn<int>("phase");  // 0 never started, 1 started but no subtask taken yet, 2 already ended
        QTest::addColumn<QStringList>("expectedEnds");
        QTest::addColumn<int>("expectedState");
        QTest::newRow("never started") << 0 << QStringList{ "aborted", "finished" } << int(Task::State::AbortedByUser);
        QTest::newRow("before the first turn") << 1 << QStringList{ "aborted", "finished" }
                                               << int(Task::State::AbortedByUser);
        // Aborting an ended container still returns true, but it sends no signals and leaves the
        // state as it was.
        QTest::newRow("already ended") << 2 << QStringList{} << int(Task::State::Succeeded);
    }

    void abortWithNothingRunning()
    {
        QFETCH(int, phase);
        QFETCH(QStringList, expectedEnds);
        QFETCH(int, expectedState);
        Container container;
        auto sub = addFake(container, FakeTask::Outcome::Succeed);
        // The event loop does not turn between this start and the abort below, so the subtask is
        // still waiting in the queue.
        if (phase == 1)
            container.start();
        if (phase == 2) {
            container.start();
            QTRY_VERIFY(container.wasSuccessful());
        }
        // Created only after the container of phase 2 has ended, so that the log holds just the
        // signals caused by the abort.
        EndLog ends(container);
        LogCapture log;
        QVERIFY(container.abort());
        settle();
        QCOMPARE(ends.events, expectedEnds);
        QCOMPARE(int(container.currentState()), expectedState);
        QCOMPARE(container.isFinished(), true);
        if (phase < 2)
            QCOMPARE(sub->starts, 0);
        QVERIFY(log.matching(QtCriticalMsg, "launcher.task", "while not running").isEmpty());
    }

    void abortBeforeAPendingSubtaskStartsKeepsItFromStarting()
    {
        // The abort lands after the subtask was taken from the queue but before its queued start.
        Container container;
        auto sub = addFake(container);  // not abortable: it must not be asked
        bool aborted = false;
        // The status text is set between taking the subtask from the queue and starting it, which
        // makes this signal the way into that gap. The flag keeps the handler from aborting a
        // second time.
        connect(&container, &Task::status, this, [&](const QString& text) {
            if (text == QLatin1String("Executing 1 task:") && !aborted)
                aborted = container.abort();
        });
        container.start();
        QTRY_VERIFY(aborted);
        settle();
        QCOMPARE(container.currentState(), Task::State::AbortedByUser);
        QCOMPARE(sub->starts, 0);
    }

    void clearedContainerRunsAgain_data()
    {
        QTest::addColumn<bool>("afterAbort");
        QTest::newRow("after failure") << false;
        QTest::newRow("after abort with subtasks left running") << true;
    }

    void clearedContainerRunsAgain()
    {
        QFETCH(bool, afterAbort);
        Container container("again", 1);
        auto first = addFake(container, afterAbort ? FakeTask::Outcome::Wait : FakeTask::Outcome::Fail, "bad");
        // Matters only in the abort row, where a refusal would make abort return false. In the
        // other row the subtask fails by itself.
        first->setAbortable(true);
        container.start();
        if (afterAbort) {
            QTRY_VERIFY(first->isRunning());
            QVERIFY(container.abort());
        }
        QTRY_VERIFY(container.isFinished());
        QVERIFY(!container.wasSuccessful());

        QSignalSpy progressSpy(&container, &Task::progress);
        // Clearing resets the progress quietly: the value goes back to 0, but no progress signal
        // is sent.
        container.clear();
        QCOMPARE(container.getProgress(), 0);
        QCOMPARE(progressSpy.count(), 0);
        QCOMPARE(container.running(), 0);

        auto second = addFake(container, FakeTask::Outcome::Succeed);
        container.start();
        QTRY_VERIFY(container.isFinished());
        // Success here shows that nothing of the first run is carried over; a failure still on
        // record would make this run fail as well.
        QVERIFY(container.wasSuccessful());
        QCOMPARE(second->starts, 1);
    }

    void subtasksAreReleasedWithTheContainer()
    {
        // A QPointer turns null when its object is deleted, so it can watch the subtask without
        // keeping it alive.
        QPointer<FakeTask> watched;
        {
            // The container and the test's own pointer both go at the end of this block, which
            // leaves the subtask without an owner.
            Container container;
            auto sub = addFake(container, FakeTask::Outcome::Succeed);
            watched = sub.get();
            container.start();
            QTRY_VERIFY(container.isFinished());
        }
        QVERIFY(watched);  // deletion is deferred
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!watched);
    }

    void destroyingARunningContainerDetachesItsSubtasks()
    {
        // Created outside the block so that it outlives the container and can still report
        // afterwards.
        auto sub = makeShared<FakeTask>();
        {
            Container container;
            container.addTask(sub);
            container.start();
            QTRY_VERIFY(sub->isRunning());
        }
        // Reports after the container is gone reach nobody and do not crash.
        sub->setProgress(1, 2);
        sub->succeed();
        QVERIFY(sub->wasSuccessful());
    }
};

// The tests need an event loop but no windows, so a QCoreApplication is enough. The moc file is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(ConcurrentTaskTest)
#include "ConcurrentTaskTest.moc"
