/*
 * Pins down the life cycle of Task: which state, signals, reason and log lines each start and each
 * end leave behind. FakeTask exposes the protected end calls, so a case can end a run in any way
 * and at any time, EndLog records the order of the end signals, and LogCapture collects the log
 * lines written while it exists. Further cases cover the setters, the mirroring of another task
 * and the TaskStepProgress record. Most of them run without an event loop, since start() and the
 * end calls do their work before they return.
 */
#include "TaskTestSupport.h"

#include "tasks/Task.h"

#include <QMetaType>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace {
// LogCapture::matching() compares the category exactly, so lines sent to the default category are
// not found under this one.
const QString kCategory = QStringLiteral("launcher.task");

// A task that already holds step records, as a container does while it runs.
class SteppedTask : public FakeTask {
public:
    // Filled by the case before mirrorTask() runs, which sends one stepProgress signal per entry.
    QList<std::shared_ptr<TaskStepProgress>> records;
    QList<std::shared_ptr<TaskStepProgress>> getStepProgress() const override { return records; }
};
}  // namespace

class TaskTest : public QObject {
    Q_OBJECT

private slots:
    // Several cases count debug lines, so the category has to let them through; whether a task
    // writes them also depends on its own debugLog flag.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("launcher.task.debug=true")); }

    void newTaskHasItsInitialValues()
    {
        FakeTask task;
        QCOMPARE(task.currentState(), Task::State::Inactive);
        QVERIFY(!task.isRunning());
        QVERIFY(!task.isFinished());
        QVERIFY(!task.wasSuccessful());
        QCOMPARE(task.getProgress(), 0);
        // The total starts at 100, so a task that has not reported yet reads as 0 of 100.
        QCOMPARE(task.getTotalProgress(), 100);
        QVERIFY(task.getStatus().isEmpty());
        QVERIFY(task.getDetails().isEmpty());
        QVERIFY(task.failReason().isEmpty());
        QVERIFY(task.warnings().isEmpty());
        QVERIFY(!task.canAbort());
        QVERIFY(!task.isMultiStep());
        QVERIFY(task.getStepProgress().isEmpty());
        QVERIFY(!task.getUid().isNull());
        QVERIFY(task.parent() == nullptr);
        QVERIFY(!task.autoDelete());

        QSignalSpy abortedSpy(&task, &Task::aborted);
        QSignalSpy finishedSpy(&task, &Task::finished);
        // A task that is not abortable answers false and emits nothing; the counts and the state
        // below confirm that the call left no trace.
        QVERIFY(!task.abort());
        QCOMPARE(abortedSpy.count(), 0);
        QCOMPARE(finishedSpy.count(), 0);
        QCOMPARE(task.currentState(), Task::State::Inactive);
    }

    void eachTaskHasItsOwnId()
    {
        // Random (version 4) ids in the standard layout, none repeated.
        QSet<QUuid> seen;
        for (int i = 0; i < 2000; ++i) {
            FakeTask task;
            const QUuid id = task.getUid();
            QCOMPARE(id.version(), QUuid::Random);
            QCOMPARE(id.variant(), QUuid::DCE);
            // Reading the id again must give the same value; an id drawn anew on each call would
            // pass the two checks above.
            QCOMPARE(task.getUid(), id);
            seen.insert(id);
        }
        // A set drops duplicates, so a size of 2000 shows that no id came up twice.
        QCOMPARE(seen.size(), 2000);
    }

    void runEndsExactlyOnce_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        // States travel through the table as int, so the enum needs no metatype of its own here.
        QTest::addColumn<int>("expectedState");
        QTest::addColumn<QStringList>("expectedSignals");
        QTest::addColumn<QString>("expectedReason");
        // Part of the critical line that the refused second end has to write; it may stand
        // anywhere in the logged text.
        QTest::addColumn<QString>("secondLine");

        // 0 succeed, 1 fail with "x", 2 abort
        const QStringList okSignals{ "succeeded", "finished" };
        const QStringList failSignals{ "failed:x", "finished" };
        const QStringList abortSignals{ "aborted", "finished" };
        const int ok = int(Task::State::Succeeded);
        const int failed = int(Task::State::Failed);
        const int aborted = int(Task::State::AbortedByUser);
        QTest::newRow("succeed then succeed") << 0 << 0 << ok << okSignals << QString() << "succeeded while not running!!!!";
        QTest::newRow("succeed then fail") << 0 << 1 << ok << okSignals << QString() << "failed while not running!!!!:";
        QTest::newRow("fail then fail") << 1 << 1 << failed << failSignals << "x" << "failed while not running!!!!:";
        QTest::newRow("fail then abort") << 1 << 2 << failed << failSignals << "x" << "aborted while not running!!!!";
        // An abort sets the reason to "Aborted", and the refused success after it must not clear
        // that text.
        QTest::newRow("abort then succeed") << 2 << 0 << aborted << abortSignals << "Aborted" << "succeeded while not running!!!!";
        QTest::newRow("abort then abort") << 2 << 2 << aborted << abortSignals << "Aborted" << "aborted while not running!!!!";
    }

    // Starts a waiting task and ends it twice in the ways the row names. The first end decides
    // state, signals and reason; the second may only add one critical log line. In the row "fail
    // then abort" the state is Failed and the signals are "failed:x" and "finished" both before
    // and after the abort.
    void runEndsExactlyOnce()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, expectedState);
        QFETCH(QStringList, expectedSignals);
        QFETCH(QString, expectedReason);
        QFETCH(QString, secondLine);

        FakeTask task;
        EndLog ends(task);
        // Maps the numbers of the table to the end calls; a value other than 0 or 1 aborts.
        auto end = [&task](int how) {
            if (how == 0)
                task.succeed();
            else if (how == 1)
                task.fail("x");
            else
                task.abortSelf();
        };

        QSignalSpy startedSpy(&task, &Task::started);
        task.start();
        QCOMPARE(startedSpy.count(), 1);
        QCOMPARE(task.starts, 1);
        QVERIFY(task.isRunning());

        end(first);
        QCOMPARE(int(task.currentState()), expectedState);
        QCOMPARE(ends.events, expectedSignals);
        QCOMPARE(task.failReason(), expectedReason);
        QVERIFY(task.isFinished());

        // Installed only after the first end, because a failing first end writes a critical line
        // of its own that should not be collected.
        LogCapture log;
        end(second);
        QCOMPARE(int(task.currentState()), expectedState);
        QCOMPARE(ends.events, expectedSignals);
        QCOMPARE(task.failReason(), expectedReason);
        QCOMPARE(log.matching(QtCriticalMsg, kCategory, secondLine).size(), 1);
    }

    void endBeforeStartOnlyLogs_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("line");
        QTest::newRow("succeeded") << 0 << "succeeded while not running!!!!";
        // Only the failure line carries a reason, and it is logged in quotes.
        QTest::newRow("failed") << 1 << "failed while not running!!!!: \"x\"";
        QTest::newRow("aborted") << 2 << "aborted while not running!!!!";
    }

    void endBeforeStartOnlyLogs()
    {
        QFETCH(int, how);
        QFETCH(QString, line);
        FakeTask task;
        EndLog ends(task);
        LogCapture log;
        if (how == 0)
            task.succeed();
        else if (how == 1)
            task.fail("x");
        else
            task.abortSelf();
        QVERIFY(ends.events.isEmpty());
        // An end without a start must leave the task as new: still Inactive, with no reason and no
        // signal, so that a later start() counts as its first.
        QCOMPARE(task.currentState(), Task::State::Inactive);
        QVERIFY(task.failReason().isEmpty());
        const auto found = log.matching(QtCriticalMsg, kCategory, line);
        QCOMPARE(found.size(), 1);
        // Stricter than matching(), which accepts the text anywhere: nothing may follow it in the
        // line.
        QVERIFY(found.first().text.endsWith(line));
    }

    void endSignalsSeeTheFinalState()
    {
        FakeTask task;
        // Starts with a value that a failed task cannot show, so a handler that was never called
        // is noticed.
        Task::State seenState = Task::State::Inactive;
        QString seenReason;
        // State and reason are read inside the handler because listeners ask the task itself: both
        // have to be set before the signal goes out.
        connect(&task, &Task::failed, this, [&] {
            seenState = task.currentState();
            seenReason = task.failReason();
        });
        bool finishedSawFailure = false;
        // finished() carries no result, so its listeners depend on isFinished() and
        // wasSuccessful() being right by then.
        connect(&task, &Task::finished, this, [&] { finishedSawFailure = task.isFinished() && !task.wasSuccessful(); });
        task.start();
        task.fail("broken pipe");
        QCOMPARE(seenState, Task::State::Failed);
        QCOMPARE(seenReason, QStringLiteral("broken pipe"));
        QVERIFY(finishedSawFailure);
    }

    void failureIsLoggedAsCriticalWithQuotedItems_data()
    {
        QTest::addColumn<bool>("debugLog");
        QTest::addColumn<QString>("reason");
        // The first two rows differ only in the flag: a failure is logged as critical whether or
        // not the task writes debug lines.
        QTest::newRow("debug log on") << true << "Task failed";
        QTest::newRow("debug log off") << false << "Task failed";
        QTest::newRow("quotes escaped") << true << "bad \"thing\"";
        QTest::newRow("empty reason") << false << "";
    }

    void failureIsLoggedAsCriticalWithQuotedItems()
    {
        QFETCH(bool, debugLog);
        QFETCH(QString, reason);
        FakeTask task(FakeTask::Outcome::Wait, {}, debugLog);
        task.setObjectName("Sample job");
        task.start();
        LogCapture log;
        task.fail(reason);

        const auto found = log.matching(QtCriticalMsg, kCategory, "failed:");
        QCOMPARE(found.size(), 1);
        QString quotedReason = reason;
        // QDebug writes a string in quotes and escapes those inside it, so bad "thing" is expected
        // as bad \"thing\" between the outer quotes.
        quotedReason.replace("\"", "\\\"");
        // Both values go in through one arg() call, so a %1 or %2 inside the reason would not be
        // replaced again.
        const QString expected = QStringLiteral("Task \"Task(Sample job ID: %1)\" failed: \"%2\"")
                                     .arg(task.getUid().toString(QUuid::WithoutBraces), quotedReason);
        QCOMPARE(found.first().text, expected);
    }

    void failWithoutReasonUsesEmptyText()
    {
        FakeTask task;
        QSignalSpy failedSpy(&task, &Task::failed);
        task.start();
        task.failWithoutReason();
        QCOMPARE(failedSpy.count(), 1);
        // A null and an empty QString compare equal, so either passes as the missing reason.
        QCOMPARE(failedSpy.at(0).at(0).toString(), QString());
        QCOMPARE(task.currentState(), Task::State::Failed);
    }

    void debugLinesFollowTheFlag_data()
    {
        QTest::addColumn<bool>("debugLog");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }

    // Counts the debug lines of a start, a success, a restart and an abort. With the flag on each
    // of these texts is found once, with it off not at all, although the category itself lets
    // debug lines through.
    void debugLinesFollowTheFlag()
    {
        QFETCH(bool, debugLog);
        LogCapture log;
        FakeTask task(FakeTask::Outcome::Succeed, {}, debugLog);
        task.start();
        const int expected = debugLog ? 1 : 0;
        QCOMPARE(log.matching(QtDebugMsg, kCategory, "starting for the first time").size(), expected);
        // Counted before the second start, which logs another success. The leading quote mark ties
        // the match to the word right after the quoted task description.
        QCOMPARE(log.matching(QtDebugMsg, kCategory, "\" succeeded").size(), expected);

        task.start();  // ends at once again
        FakeTask waiting(FakeTask::Outcome::Wait, {}, debugLog);
        // Without this abort() would return false, and no line about an abort would be written.
        waiting.setAbortable(true);
        waiting.start();
        QVERIFY(waiting.abort());
        QCOMPARE(log.matching(QtDebugMsg, kCategory, "aborted.").size(), expected);
        QCOMPARE(log.matching(QtDebugMsg, kCategory, "restarting for after succeeding at first").size(), expected);
    }

    void restartAfterEnd_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("reason");
        QTest::newRow("succeeded") << 0 << "restarting for after succeeding at first" << QString();
        // The reason of the first run is listed because the restart does not clear it.
        QTest::newRow("failed") << 1 << "restarting for after failing at first" << "old reason";
        QTest::newRow("aborted") << 2 << "restarting for after being aborted by user" << "Aborted";
    }

    // Ends a first run in one of three ways and starts the same task again. The restart has to
    // name the earlier end in its debug line, run executeTask() a second time and leave the old
    // texts in place; the new run then ends like any other.
    void restartAfterEnd()
    {
        QFETCH(int, how);
        QFETCH(QString, line);
        QFETCH(QString, reason);
        FakeTask task;
        task.start();
        // Set during the first run, so the checks after the restart can tell kept values from the
        // initial empty text and 0 of 100.
        task.setStatus("working");
        task.setProgress(40, 80);
        if (how == 0)
            task.succeed();
        else if (how == 1)
            task.fail("old reason");
        else
            task.abortSelf();

        // Created after the first run has ended, so the spies count the second run alone.
        QSignalSpy startedSpy(&task, &Task::started);
        QSignalSpy finishedSpy(&task, &Task::finished);
        LogCapture log;
        task.start();
        QCOMPARE(startedSpy.count(), 1);
        QCOMPARE(task.starts, 2);
        QVERIFY(task.isRunning());
        QCOMPARE(log.matching(QtDebugMsg, kCategory, line).size(), 1);
        // A restart keeps the old texts and reason until the new run changes them.
        QCOMPARE(task.failReason(), reason);
        QCOMPARE(task.getStatus(), QStringLiteral("working"));
        QCOMPARE(task.getProgress(), 40);

        task.succeed();
        QCOMPARE(finishedSpy.count(), 1);
        QVERIFY(task.wasSuccessful());
    }

    void startWhileRunningChangesNothing_data()
    {
        QTest::addColumn<bool>("debugLog");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }

    void startWhileRunningChangesNothing()
    {
        QFETCH(bool, debugLog);
        FakeTask task(FakeTask::Outcome::Wait, {}, debugLog);
        task.setObjectName("busy");
        task.start();
        QSignalSpy startedSpy(&task, &Task::started);
        LogCapture log;
        // The second start must not enter executeTask() again: starts stays at 1 and no started
        // signal goes out.
        task.start();
        QCOMPARE(startedSpy.count(), 0);
        QCOMPARE(task.starts, 1);
        QVERIFY(task.isRunning());
        const auto found = log.matching(QtWarningMsg, kCategory, "The launcher tried to start task");
        // This warning follows the debugLog flag, unlike the critical line of a failure, which is
        // written either way.
        QCOMPARE(found.size(), debugLog ? 1 : 0);
        if (debugLog)
            QVERIFY(found.first().text.endsWith("while it was already running!"));
    }

    void abortFollowsTheAbortableFlag_data()
    {
        QTest::addColumn<bool>("abortable");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("expectedResult");
        QTest::addColumn<int>("expectedState");
        QTest::newRow("abortable, running") << true << true << true << int(Task::State::AbortedByUser);
        // An abortable task that is not running answers true, yet its state stays Inactive and no
        // signal is sent. The return value alone therefore does not prove that a run was ended.
        QTest::newRow("abortable, not started") << true << false << true << int(Task::State::Inactive);
        QTest::newRow("not abortable, running") << false << true << false << int(Task::State::Running);
    }

    void abortFollowsTheAbortableFlag()
    {
        QFETCH(bool, abortable);
        QFETCH(bool, running);
        QFETCH(bool, expectedResult);
        QFETCH(int, expectedState);
        FakeTask task;
        EndLog ends(task);
        task.setAbortable(abortable);
        if (running)
            task.start();
        QCOMPARE(task.abort(), expectedResult);
        QCOMPARE(int(task.currentState()), expectedState);
        // Where a run was aborted, exactly one "aborted" followed by "finished" is expected; the
        // other rows must stay silent.
        if (expectedState == int(Task::State::AbortedByUser)) {
            QCOMPARE(ends.events, (QStringList{ "aborted", "finished" }));
            QCOMPARE(task.failReason(), QStringLiteral("Aborted"));
        } else {
            QVERIFY(ends.events.isEmpty());
        }
    }

    void settersEmitOnlyOnChange()
    {
        FakeTask task;
        QSignalSpy statusSpy(&task, &Task::status);
        QSignalSpy detailsSpy(&task, &Task::details);
        QSignalSpy progressSpy(&task, &Task::progress);
        QSignalSpy abortableSpy(&task, &Task::abortStatusChanged);
        QSignalSpy buttonSpy(&task, &Task::abortButtonTextChanged);

        task.setStatus("a");
        task.setStatus("a");
        QCOMPARE(statusSpy.count(), 1);
        QCOMPARE(task.getStatus(), QStringLiteral("a"));
        // The empty text differs from "a", so clearing a status is a change like any other.
        task.setStatus("");
        QCOMPARE(statusSpy.count(), 2);

        task.setDetails("d");
        task.setDetails("d");
        QCOMPARE(detailsSpy.count(), 1);
        QCOMPARE(task.getDetails(), QStringLiteral("d"));

        task.setProgress(5, 10);
        task.setProgress(5, 10);
        QCOMPARE(progressSpy.count(), 1);
        // A new total is a change even when the current value stays at 5.
        task.setProgress(5, 11);
        QCOMPARE(progressSpy.count(), 2);

        task.setAbortable(true);
        task.setAbortable(true);
        // Unlike the setters above, this one emits again for an unchanged value, and so does the
        // button text below: two calls give two signals.
        QCOMPARE(abortableSpy.count(), 2);
        QVERIFY(task.canAbort());
        task.setAbortable(false);
        QCOMPARE(abortableSpy.last().at(0).toBool(), false);
        QVERIFY(!task.canAbort());

        task.setAbortButtonText("Skip");
        task.setAbortButtonText("Skip");
        QCOMPARE(buttonSpy.count(), 2);
        QCOMPARE(buttonSpy.at(0).at(0).toString(), QStringLiteral("Skip"));
    }

    void progressKeepsFullWidth()
    {
        FakeTask task;
        QSignalSpy progressSpy(&task, &Task::progress);
        // Both values lie above 2147483647, the largest signed 32-bit number, so a narrower type
        // in the setter, the getters or the signal arguments would change them.
        task.setProgress(3000000000LL, 6000000000LL);
        QCOMPARE(task.getProgress(), 3000000000LL);
        QCOMPARE(task.getTotalProgress(), 6000000000LL);
        QCOMPARE(progressSpy.count(), 1);
        QCOMPARE(progressSpy.at(0).at(0).value<qint64>(), 3000000000LL);
        QCOMPARE(progressSpy.at(0).at(1).value<qint64>(), 6000000000LL);
    }

    void describeNamesClassObjectAndId_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("named") << "Sample job";
        QTest::newRow("unnamed") << QString();
    }

    void describeNamesClassObjectAndId()
    {
        QFETCH(QString, name);
        FakeTask task;
        task.setObjectName(name);
        // An unnamed task is shown by its address in hex after "0x". The cast takes the address of
        // the Task part, which is the one describe() prints.
        const QString shown =
            name.isEmpty() ? "0x" + QString::number(reinterpret_cast<quintptr>(static_cast<Task*>(&task)), 16) : name;
        const QString uid = task.getUid().toString(QUuid::WithoutBraces);
        // A UUID without braces has 32 hex digits and 4 hyphens, 36 characters in all.
        QCOMPARE(uid.size(), 36);
        QCOMPARE(task.describe(), QStringLiteral("Task(%1 ID: %2)").arg(shown, uid));
    }

    void logWarningGoesToDefaultCategoryAndList()
    {
        FakeTask task;
        QSignalSpy warnedSpy(&task, &Task::warningLogged);
        LogCapture log;
        task.warn("disk almost full");
        task.warn("second");
        QCOMPARE(task.warnings(), (QStringList{ "disk almost full", "second" }));
        QCOMPARE(warnedSpy.count(), 2);
        QCOMPARE(warnedSpy.at(0).at(0).toString(), QStringLiteral("disk almost full"));
        // Warnings of a task go to the default category, not to the one that its starts and ends
        // are logged under.
        const auto found = log.matching(QtWarningMsg, "default", "disk almost full");
        QCOMPARE(found.size(), 1);
        // The list and the signal carry the plain text; only the log line has quotes around it.
        QCOMPARE(found.first().text, QStringLiteral("\"disk almost full\""));
    }

    void mirrorTaskCopiesThenFollows()
    {
        SteppedTask other;
        for (int i = 0; i < 3; ++i)
            other.records.append(std::make_shared<TaskStepProgress>());
        other.setStatus("downloading");
        other.setDetails("file.jar");
        other.setProgress(7, 9);

        FakeTask task;
        // The spy has to exist before mirrorTask(), which sends the existing records during the
        // call.
        QSignalSpy stepSpy(&task, &Task::stepProgress);
        // Takes over status, details and progress at once, sends on the records that the other
        // task already holds and then follows its signals. The changes made to other further down
        // must therefore show in task without another call.
        task.mirrorTask(&other);
        QCOMPARE(task.getStatus(), QStringLiteral("downloading"));
        QCOMPARE(task.getDetails(), QStringLiteral("file.jar"));
        QCOMPARE(task.getProgress(), 7);
        QCOMPARE(task.getTotalProgress(), 9);
        QCOMPARE(stepSpy.count(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(stepSpy.at(i).at(0).value<TaskStepProgress>().uid, other.records.at(i)->uid);

        other.setStatus("verifying");
        other.setDetails("lib.jar");
        other.setProgress(8, 9);
        TaskStepProgress later;
        later.status = "later";
        // This record is not added to other.records, so the fourth report can only have come
        // through the signal.
        other.step(later);
        QCOMPARE(task.getStatus(), QStringLiteral("verifying"));
        QCOMPARE(task.getDetails(), QStringLiteral("lib.jar"));
        QCOMPARE(task.getProgress(), 8);
        QCOMPARE(stepSpy.count(), 4);
        QCOMPARE(stepSpy.last().at(0).value<TaskStepProgress>().status, QStringLiteral("later"));
    }

    // Destroys one ended and one running task. Only the second may log that it was disposed while
    // running, and neither needs an event loop to do so.
    void destroyingARunningTaskOnlyWarns()
    {
        LogCapture log;
        {
            FakeTask finishedTask;
            finishedTask.start();
            finishedTask.succeed();
        }
        QVERIFY(log.matching(QtWarningMsg, kCategory, "disposed while running!").isEmpty());
        {
            // The flag is off, and the warning is expected all the same: it does not depend on
            // debugLog.
            FakeTask task(FakeTask::Outcome::Wait, {}, false);
            task.start();
        }
        QCOMPARE(log.matching(QtWarningMsg, kCategory, "disposed while running!").size(), 1);
    }

    void runnableEntryStartsTheTask()
    {
        FakeTask task(FakeTask::Outcome::Succeed);
        // Called through the base class, as a thread pool would do it. The scripted outcome lets
        // the run end within run(), so the result can be read right after it.
        QRunnable& runnable = task;
        runnable.run();
        QCOMPARE(task.starts, 1);
        QVERIFY(task.wasSuccessful());
    }

    void stepRecordStartsEmptyAndKeepsThePreviousPair()
    {
        const QUuid id = QUuid::createUuid();
        TaskStepProgress record(id);
        QCOMPARE(record.uid, id);
        QCOMPARE(record.current, 0);
        // A record's total starts at -1, unlike that of a task, which starts at 100.
        QCOMPARE(record.total, -1);
        QCOMPARE(record.oldCurrent, 0);
        QCOMPARE(record.oldTotal, -1);
        QCOMPARE(record.state, TaskStepState::Waiting);
        QVERIFY(!record.isDone());

        record.update(10, 50);
        // update() moves the current pair to the old pair before it stores the new one: after (10,
        // 50) and (20, 60) the record holds 10 of 50 as old and 20 of 60 as current. It also takes
        // the state from Waiting to Running.
        record.update(20, 60);
        QCOMPARE(record.oldCurrent, 10);
        QCOMPARE(record.oldTotal, 50);
        QCOMPARE(record.current, 20);
        QCOMPARE(record.total, 60);
        QCOMPARE(record.state, TaskStepState::Running);

        record.state = TaskStepState::Failed;
        // Being done depends on the state, not on the figures: 20 of 60 counts as done once the
        // step has failed.
        QVERIFY(record.isDone());
        // A record made without an id draws one of its own, so two of them never stand for the
        // same step.
        QVERIFY(TaskStepProgress().uid != TaskStepProgress().uid);
    }

    void stepRecordTravelsThroughQueuedConnections()
    {
        // A queued connection copies its arguments by their metatype, so both types have to be
        // known to QMetaType; here they are looked up by name.
        QVERIFY(QMetaType::fromName("TaskStepProgress").isValid());
        QVERIFY(QMetaType::fromName("TaskStepState").isValid());

        FakeTask sender;
        FakeTask receiver;
        QSignalSpy spy(&receiver, &Task::stepProgress);
        connect(&sender, &Task::stepProgress, &receiver, &Task::stepProgress, Qt::QueuedConnection);
        TaskStepProgress record;
        record.details = "queued";
        record.state = TaskStepState::Succeeded;
        sender.step(record);
        // Nothing may have arrived yet: the queued call is delivered only when the event loop
        // runs, which spy.wait() does.
        QCOMPARE(spy.count(), 0);
        QVERIFY(spy.wait());
        const auto received = spy.at(0).at(0).value<TaskStepProgress>();
        QCOMPARE(received.uid, record.uid);
        QCOMPARE(received.details, QStringLiteral("queued"));
        QCOMPARE(received.state, TaskStepState::Succeeded);
    }
};

QTEST_GUILESS_MAIN(TaskTest)
#include "TaskTest.moc"
