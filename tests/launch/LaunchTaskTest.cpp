/*
 * Runs a LaunchTask over chains of scripted steps and checks the order of the step calls, the
 * phase, the signals and the marks left on the instance. Each test builds its own World, creates a
 * task for its instance and adds steps whose Outcome decides what they do once started. Steps
 * write "name:event" entries through a pointer into a journal, which is declared before the task
 * and so outlives it. Signal spies are attached before start(), because steps that finish at once
 * have ended the whole task by the time start() returns.
 */
#include "support/LaunchFixtures.h"

#include "launch/LogModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace launchtest;

// QTest keeps data columns in QVariant, and goAheadAndProgress_data() has a column of this enum.
Q_DECLARE_METATYPE(Outcome)

class LaunchTaskTest : public QObject {
    Q_OBJECT
private slots:
    // With no steps there is nothing to wait for, so succeeded comes before start() returns. The
    // instance counts as running from the creation of the task, not from start(), and stops
    // counting as running when the task ends.
    void emptyChainSucceedsAtOnce()
    {
        World world;
        auto task = LaunchTask::create(world.instance.get());
        QVERIFY(world.instance->isRunning());
        QSignalSpy succeeded(task.get(), &Task::succeeded);
        task->start();
        QCOMPARE(succeeded.size(), 1);
        QCOMPARE(task->phase(), LaunchTask::Phase::Finished);
        QVERIFY(!world.instance->isRunning());
    }

    // Finalizing waits until the last step has succeeded and then goes backwards, so c is started
    // last and finalized first. No event loop runs here: the whole chain must unwind inside
    // start().
    void immediateStepsRunInsideStart()
    {
        World world;
        QStringList journal;
        auto task = LaunchTask::create(world.instance.get());
        for (const char* name : { "a", "b", "c" })
            addStep(task.get(), name, Outcome::Succeed, &journal);
        QSignalSpy succeeded(task.get(), &Task::succeeded);
        task->start();
        QCOMPARE(succeeded.size(), 1);
        QCOMPARE(journal, (QStringList{ "a:start", "b:start", "c:start", "c:finalize", "b:finalize", "a:finalize" }));
        QVERIFY(!world.instance->hasCrashed());
    }

    // A failing step ends the chain: 4 and 5 are neither started nor finalized, while the three
    // that did start, the failing one included, are finalized in reverse. The reason given by the
    // step is passed on unchanged by Task::failed.
    void thirdOfFiveFails()
    {
        World world;
        QStringList journal;
        auto task = LaunchTask::create(world.instance.get());
        addStep(task.get(), "1", Outcome::Succeed, &journal);
        addStep(task.get(), "2", Outcome::Succeed, &journal);
        addStep(task.get(), "3", Outcome::Fail, &journal);
        addStep(task.get(), "4", Outcome::Succeed, &journal);
        addStep(task.get(), "5", Outcome::Succeed, &journal);
        QSignalSpy failed(task.get(), &Task::failed);
        // Attached after create(), so the switch to running is not counted. Start and failure
        // together may send one notification only.
        QSignalSpy properties(world.instance.get(), &BaseInstance::propertiesChanged);
        task->start();
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), QString("3 broke"));
        QCOMPARE(journal, (QStringList{ "1:start", "2:start", "3:start", "3:finalize", "2:finalize", "1:finalize" }));
        QVERIFY(world.instance->hasCrashed());
        QVERIFY(!world.instance->isRunning());
        QCOMPARE(properties.size(), 1);
    }

    // A crash mark from an earlier run must not survive a new start. The empty chain then
    // succeeds, so nothing sets the mark again.
    void startClearsCrashFlag()
    {
        World world;
        world.instance->setCrashed(true);
        auto task = LaunchTask::create(world.instance.get());
        task->start();
        QVERIFY(!world.instance->hasCrashed());
    }

    // Each prepended step goes ahead of all present ones, so prepending mode and then version runs
    // version first. Callers who want a given order must prepend in reverse.
    void prependedStepsRunFirst()
    {
        World world;
        QStringList journal;
        auto task = LaunchTask::create(world.instance.get());
        addStep(task.get(), "instance", Outcome::Succeed, &journal);
        task->prependStep(shared_qobject_ptr<LaunchStep>(new ScriptedStep(task.get(), "mode", Outcome::Succeed, &journal)));
        task->prependStep(shared_qobject_ptr<LaunchStep>(new ScriptedStep(task.get(), "version", Outcome::Succeed, &journal)));
        task->start();
        QCOMPARE(journal.mid(0, 3), (QStringList{ "version:start", "mode:start", "instance:start" }));
    }

    // Before start() an abort is accepted and changes the phase, but a task that never ran emits
    // neither aborted nor finished.
    void abortBeforeStart()
    {
        World world;
        auto task = LaunchTask::create(world.instance.get());
        QSignalSpy aborted(task.get(), &Task::aborted);
        QSignalSpy finished(task.get(), &Task::finished);
        QVERIFY(task->canAbort());
        // Must be set up before abort() logs the message; QTest also fails the test if the message
        // never comes.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("aborted while not running"));
        QVERIFY(task->abort());
        QCOMPARE(task->phase(), LaunchTask::Phase::Aborted);
        QCOMPARE(aborted.size(), 0);
        QCOMPARE(finished.size(), 0);
        QVERIFY(!task->canAbort());
    }

    // A step can block an abort in two ways: by saying beforehand that it cannot be aborted, or by
    // saying it can and then declining.
    void abortRefused_data()
    {
        QTest::addColumn<bool>("abortable");
        QTest::addColumn<bool>("accept");
        QTest::newRow("cannot abort") << false << true;
        QTest::newRow("refuses") << true << false;
    }
    void abortRefused()
    {
        QFETCH(bool, abortable);
        QFETCH(bool, accept);
        World world;
        QStringList journal;
        auto task = LaunchTask::create(world.instance.get());
        auto step = addStep(task.get(), "hang", Outcome::Hang, &journal);
        step->abortable = abortable;
        step->acceptAbort = accept;
        task->start();
        // canAbort() follows the flag of the current step, so in the "refuses" row it is true
        // although abort() then returns false.
        QCOMPARE(task->canAbort(), abortable);
        QVERIFY(!task->abort());
        QCOMPARE(task->phase(), LaunchTask::Phase::Running);
        QVERIFY(task->isRunning());
    }

    // Aborting a running task is reported as a failure with the reason "Aborted"; only the phase
    // tells it from a real failure. The step ends during the abort, so the signal has already come
    // when abort() returns.
    void abortEndsAsFailureWithStepReason()
    {
        World world;
        QStringList journal;
        auto task = LaunchTask::create(world.instance.get());
        addStep(task.get(), "hang", Outcome::Hang, &journal);
        addStep(task.get(), "never", Outcome::Succeed, &journal);
        QSignalSpy failed(task.get(), &Task::failed);
        task->start();
        QVERIFY(task->abort());
        QCOMPARE(task->phase(), LaunchTask::Phase::Aborted);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), QString("Aborted"));
        QVERIFY(!journal.contains("never:start"));
    }

    // Here the step accepts the abort but goes on until finish() is called. Its late success must
    // still count as the abort, or the chain would move on to post-exit.
    void acceptedAbortStopsSucceedingStep()
    {
        World world;
        QStringList journal;
        auto task = LaunchTask::create(world.instance.get());
        auto step = addStep(task.get(), "game", Outcome::Hang, &journal);
        step->abortEnds = false;
        addStep(task.get(), "post-exit", Outcome::Succeed, &journal);
        QSignalSpy failed(task.get(), &Task::failed);
        task->start();
        QVERIFY(task->abort());
        step->finish();  // the killed game still reports a clean exit
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), QString("Aborted"));
        QVERIFY(!journal.contains("post-exit:start"));
        QCOMPARE(journal.last(), QString("game:finalize"));
    }

    void goAheadAndProgress_data()
    {
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("go-ahead") << Outcome::AskGoAhead;
        QTest::newRow("progress") << Outcome::AskProgress;
    }
    // Both outcomes park the task in Waiting and differ in the one signal they send. A progress
    // request carries the waiting step itself.
    void goAheadAndProgress()
    {
        QFETCH(Outcome, outcome);
        World world;
        QStringList journal;
        auto task = LaunchTask::create(world.instance.get());
        auto step = addStep(task.get(), "wait", outcome, &journal);
        QSignalSpy ready(task.get(), &LaunchTask::readyForLaunch);
        QSignalSpy progress(task.get(), &LaunchTask::requestProgress);
        QSignalSpy succeeded(task.get(), &Task::succeeded);
        task->start();
        QCOMPARE(task->phase(), LaunchTask::Phase::Waiting);
        QCOMPARE(ready.size(), outcome == Outcome::AskGoAhead ? 1 : 0);
        QCOMPARE(progress.size(), outcome == Outcome::AskProgress ? 1 : 0);
        if (outcome == Outcome::AskProgress)
            QCOMPARE(progress.first().first().value<Task*>(), static_cast<Task*>(step.get()));
        task->proceed();
        QCOMPARE(succeeded.size(), 1);
        // The phase stays Waiting even after success, so it does not tell whether a task that
        // waited has ended.
        QCOMPARE(task->phase(), LaunchTask::Phase::Waiting);
    }

    // proceed() reaches a step only while the task is waiting; a running step must not see it.
    void proceedWhileRunningDoesNothing()
    {
        World world;
        QStringList journal;
        auto task = LaunchTask::create(world.instance.get());
        addStep(task.get(), "hang", Outcome::Hang, &journal);
        task->start();
        task->proceed();
        QVERIFY(!journal.contains("hang:proceed"));
    }

    // The space inside the value does not split the argument, not even in the unquoted second use.
    // Braces mark where the name ends, so the x is appended to the value.
    void splitCommandExpandsInstanceEnvironment()
    {
        World world;
        world.instance->environment.insert("INST_NAME", "My Pack");
        auto task = LaunchTask::create(world.instance.get());
        QCOMPARE(task->splitCommand("echo \"$INST_NAME\" ${INST_NAME}x"), (QStringList{ "echo", "My Pack", "My Packx" }));
    }

    // -1 means that no process has been set yet.
    void processId()
    {
        World world;
        auto task = LaunchTask::create(world.instance.get());
        QCOMPARE(task->processId(), qint64(-1));
        task->setProcessId(4242);
        QCOMPARE(task->processId(), qint64(4242));
    }
};

QTEST_GUILESS_MAIN(LaunchTaskTest)
#include "LaunchTaskTest.moc"
