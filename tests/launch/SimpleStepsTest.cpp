/*
 * Runs the TaskStepWrapper and QuitAfterGameStop steps inside a real LaunchTask and checks what
 * the launch reports. Wrapped work is played by ManualTask, which stays running until the test
 * ends it, so the state between start and end can be examined. The wrapper tests share one order:
 * append the step, start the launch, let it proceed, then end or abort the inner task. The
 * quitting test instead runs the application's event loop and needs the step itself to end it.
 */
#include "support/LaunchFixtures.h"

#include "launch/LogModel.h"
#include "launch/QuitAfterGameStop.h"
#include "launch/TaskStepWrapper.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace launchtest;

namespace {

// A task that ends when told to.
class ManualTask : public Task {
public:
    bool abortable = true;
    bool canAbort() const override { return abortable; }
    void finishOk() { emitSucceeded(); }
    void finishBad(const QString& reason) { emitFailed(reason); }

protected:
    // Returns without ending the task, so it stays running until finishOk(), finishBad() or an
    // abort.
    void executeTask() override { setStatus("working"); }
};

}  // namespace

class SimpleStepsTest : public QObject {
    Q_OBJECT
private slots:
    void wrapperRunsTaskOnGoAhead()
    {
        World world;
        auto task = LaunchTask::create(world.instance.get());
        auto* inner = new ManualTask;
        Task::Ptr held(inner);
        QPointer<Task> watch(inner);
        shared_qobject_ptr<TaskStepWrapper> step(new TaskStepWrapper(task.get(), held));
        // From here the step keeps the inner task alive, and the raw pointer is good just as long;
        // watch turns null once the task is destroyed.
        held.reset();
        task->appendStep(step);
        QSignalSpy progress(task.get(), &LaunchTask::requestProgress);
        QSignalSpy succeeded(task.get(), &Task::succeeded);
        task->start();
        // Starting the launch gets no further than a request for the go-ahead; the inner task
        // waits for proceed().
        QCOMPARE(progress.size(), 1);
        QVERIFY(!inner->isRunning());
        task->proceed();
        QVERIFY(inner->isRunning());
        QCOMPARE(step->getStatus(), QString("working"));
        inner->finishOk();
        QCOMPARE(succeeded.size(), 1);
        QVERIFY(!step->holdsTaskForTests());
        QVERIFY(step->canAbort());
        // Polls with the event loop running, so a deletion put off to the loop is seen too.
        QTRY_VERIFY(watch.isNull());
    }

    void wrapperFailureIsFatalLine()
    {
        World world;
        auto task = LaunchTask::create(world.instance.get());
        auto* inner = new ManualTask;
        task->appendStep(shared_qobject_ptr<LaunchStep>(new TaskStepWrapper(task.get(), Task::Ptr(inner))));
        QSignalSpy failed(task.get(), &Task::failed);
        task->start();
        task->proceed();
        inner->finishBad("no network");
        const QString text = "Instance update failed because: no network\n\n";
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), text);
        auto model = task->getLogModel();
        QCOMPARE(model->lastLevel(), MessageLevel::Fatal);
        QCOMPARE(model->data(model->index(model->rowCount() - 1), Qt::DisplayRole).toString(), text);
    }

    void wrapperAbort_data()
    {
        QTest::addColumn<bool>("innerAbortable");
        QTest::newRow("inner can abort") << true;
        QTest::newRow("inner cannot abort") << false;
    }
    void wrapperAbort()
    {
        QFETCH(bool, innerAbortable);
        World world;
        auto task = LaunchTask::create(world.instance.get());
        auto* inner = new ManualTask;
        inner->abortable = innerAbortable;
        task->appendStep(shared_qobject_ptr<LaunchStep>(new TaskStepWrapper(task.get(), Task::Ptr(inner))));
        QSignalSpy failed(task.get(), &Task::failed);
        task->start();
        task->proceed();
        // The launch passes on the inner task's answer: true ends it at once, false leaves it
        // running.
        QCOMPARE(task->abort(), innerAbortable);
        if (innerAbortable) {
            QCOMPARE(failed.size(), 1);
            QCOMPARE(failed.first().first().toString(), QString("Instance update failed because: Aborted\n\n"));
        } else {
            QCOMPARE(failed.size(), 0);
            QVERIFY(inner->isRunning());
            inner->finishOk();
        }
    }

    void quitAfterGameStopQuitsAndCannotAbort()
    {
        World world;
        QStringList journal;
        auto task = LaunchTask::create(world.instance.get());
        addStep(task.get(), "game", Outcome::Succeed, &journal);
        shared_qobject_ptr<QuitAfterGameStop> quit(new QuitAfterGameStop(task.get()));
        task->appendStep(quit);
        QSignalSpy aboutToQuit(QCoreApplication::instance(), &QCoreApplication::aboutToQuit);
        // Quitting has no effect before exec() runs, so the launch is started from inside the
        // loop.
        QTimer::singleShot(0, task.get(), [&] { task->start(); });
        // Exit code 7 tells a step that never quit from one that did, which gives 0, and it keeps
        // the test from hanging.
        QTimer::singleShot(5000, QCoreApplication::instance(), [] { QCoreApplication::exit(7); });
        QCOMPARE(QCoreApplication::exec(), 0);
        // It ends too, so the launch records its end before the program goes.
        QVERIFY(quit->wasSuccessful());
        QVERIFY(task->wasSuccessful());
        QVERIFY(!quit->canAbort());
    }

    void quitAfterGameStopSkippedAfterFailure()
    {
        World world;
        QStringList journal;
        auto task = LaunchTask::create(world.instance.get());
        addStep(task.get(), "game", Outcome::Fail, &journal);
        shared_qobject_ptr<QuitAfterGameStop> quit(new QuitAfterGameStop(task.get()));
        task->appendStep(quit);
        task->start();
        // Neither running nor finished means the step was never started: a failure earlier in the
        // launch does not quit the program.
        QVERIFY(!quit->isRunning());
        QVERIFY(!quit->isFinished());
    }
};

QTEST_GUILESS_MAIN(SimpleStepsTest)
#include "SimpleStepsTest.moc"
