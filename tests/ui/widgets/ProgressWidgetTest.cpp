/*
 * Checks how a progress widget follows a task: when it shows and hides, what its label and bar
 * display, and what happens with null, finished, repeated or destroyed tasks. A HeldTask starts
 * but never ends by itself, so each test decides the moment and manner of its ending. After
 * watch() the tests read the child label and bar directly, without an event loop between a task's
 * call and the check; only widget.start() is waited for.
 */
#include "ui/widgets/ProgressWidget.h"

#include "tasks/Task.h"

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

namespace {

class HeldTask : public Task {
public:
    void succeed() { emitSucceeded(); }
    void fail(const QString& reason) { emitFailed(reason); }
    // QObject::receivers() is protected, hence this wrapper. It matches by signature, so the
    // argument has to be written with SIGNAL().
    int listeners(const char* signal) const { return receivers(signal); }

protected:
    // Sets a status and returns without finishing: the task keeps running until succeed(), fail()
    // or abort() is called.
    void executeTask() override { setStatus("fetching"); }
};

QLabel* label(ProgressWidget& widget)
{
    // Null when the widget was built without a label, which followsARun() relies on.
    return widget.findChild<QLabel*>();
}

QProgressBar* bar(ProgressWidget& widget)
{
    return widget.findChild<QProgressBar*>();
}

} // namespace

class ProgressWidgetTest : public QObject {
    Q_OBJECT

private slots:
    void followsARun_data()
    {
        QTest::addColumn<bool>("withLabel");
        QTest::addColumn<bool>("hideOnFinish");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("finalText");
        QTest::addColumn<bool>("visibleAfter");
        // Success leaves the last status in the label, while a failure replaces it with the
        // reason.
        QTest::newRow("success, hides") << true << true << "succeed" << "fetching" << false;
        QTest::newRow("failure, hides") << true << true << "fail" << "no route" << false;
        QTest::newRow("failure, hide off") << true << false << "fail" << "no route" << true;
        QTest::newRow("abort, hide off") << true << false << "abort" << "Aborted" << true;
        QTest::newRow("no label, failure") << false << true << "fail" << "" << false;
    }
    void followsARun()
    {
        QFETCH(bool, withLabel);
        QFETCH(bool, hideOnFinish);
        QFETCH(QString, ending);
        ProgressWidget widget(nullptr, withLabel);
        widget.setHideOnFinish(hideOnFinish);
        widget.hide();
        QCOMPARE(label(widget) != nullptr, withLabel);
        HeldTask task;
        task.setAbortable(true);
        widget.watch(&task);
        // Watching alone does not show the widget; the start of the task does.
        QVERIFY(widget.isHidden());
        task.start();
        QVERIFY(!widget.isHidden());
        task.setProgress(3, 4);
        QCOMPARE(bar(widget)->maximum(), 4);
        QCOMPARE(bar(widget)->value(), 3);
        if (ending == "succeed")
            task.succeed();
        else if (ending == "fail")
            task.fail("no route");
        else
            task.abort();
        if (withLabel) {
            QFETCH(QString, finalText);
            // The expected text of an abort is whatever reason the task itself reports.
            if (ending == "abort")
                finalText = task.failReason();
            QCOMPARE(label(widget)->text(), finalText);
        }
        QTEST(!widget.isHidden(), "visibleAfter");
    }

    void finishedTaskWatchedChangesNothing()
    {
        ProgressWidget widget;
        widget.setHideOnFinish(true);
        widget.hide();
        HeldTask task;
        task.start();
        task.fail("old failure");
        // A marker text: it would be overwritten if watch() replayed the failure that has already
        // happened.
        label(widget)->setText("before");
        widget.watch(&task);
        QVERIFY(widget.isHidden());
        QCOMPARE(label(widget)->text(), QString("before"));
    }

    void startRunsAFinishedTaskAgain()
    {
        ProgressWidget widget;
        widget.hide();
        HeldTask task;
        task.start();
        task.succeed();
        // Created after the first run, so the spy sees only the restart.
        QSignalSpy started(&task, &Task::started);
        widget.start(&task);
        // The restart is deferred: nothing has started when start() returns, and the signal comes
        // once wait() runs the event loop.
        QCOMPARE(started.count(), 0);
        QVERIFY(started.wait(1000));
        QVERIFY(!widget.isHidden());
        task.succeed();
    }

    void startWithNullChangesNothing()
    {
        ProgressWidget widget;
        widget.hide();
        // Also shows that neither call dereferences the null pointer.
        widget.start(nullptr);
        widget.watch(nullptr);
        QVERIFY(widget.isHidden());
    }

    void destroyedTaskIsDropped()
    {
        ProgressWidget widget;
        widget.setHideOnFinish(true);
        {
            HeldTask task;
            widget.watch(&task);
            // The task is destroyed while still running. The widget stays visible despite
            // hide-on-finish, since the task never reported an end, and it can then follow another
            // task.
            task.start();
        }
        QVERIFY(!widget.isHidden());
        HeldTask next;
        widget.watch(&next);
        next.start();
        QCOMPARE(label(widget)->text(), QString("fetching"));
        next.succeed();
        QVERIFY(widget.isHidden());
    }

    void watchedTwiceConnectsOnce()
    {
        ProgressWidget widget;
        HeldTask task;
        widget.watch(&task);
        widget.watch(&task);
        // A second connection would handle each signal twice, so exactly one listener per signal
        // is allowed.
        QCOMPARE(task.listeners(SIGNAL(finished())), 1);
        QCOMPARE(task.listeners(SIGNAL(status(QString))), 1);
        QCOMPARE(task.listeners(SIGNAL(started())), 1);
    }

    void progressBeyond32Bits()
    {
        ProgressWidget widget;
        HeldTask task;
        widget.watch(&task);
        task.start();
        // Both numbers exceed the int range of QProgressBar, which ends at 2147483647, so they
        // have to be scaled down together. Only the ratio is checked, and the maximum is tested
        // first because it is the divisor.
        task.setProgress(5'000'000'000LL, 10'000'000'000LL);
        QVERIFY(bar(widget)->maximum() > 0);
        QCOMPARE(double(bar(widget)->value()) / bar(widget)->maximum(), 0.5);
        task.succeed();
    }

    void resetBarShowsNoProgress()
    {
        ProgressWidget widget;
        HeldTask task;
        widget.watch(&task);
        task.start();
        task.setProgress(3, 4);
        QVERIFY(bar(widget)->value() > bar(widget)->minimum());
        widget.resetBar();
        // QProgressBar::reset() puts the value one below the minimum, which means "no progress
        // yet" and differs from 0 of 4.
        QCOMPARE(bar(widget)->value(), bar(widget)->minimum() - 1);
        task.succeed();
    }

    void emptyFormatHidesText()
    {
        ProgressWidget widget(nullptr, false);
        widget.setProgressFormat("%v of %m");
        QCOMPARE(bar(widget)->format(), QString("%v of %m"));
        // An empty format only switches the text off; the former format string stays in the bar.
        widget.setProgressFormat(QString());
        QVERIFY(!bar(widget)->isTextVisible());
        QCOMPARE(bar(widget)->format(), QString("%v of %m"));
    }
};

// Widgets need the QApplication that this main function creates.
QTEST_MAIN(ProgressWidgetTest)
#include "ProgressWidgetTest.moc"
