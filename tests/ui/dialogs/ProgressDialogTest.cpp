#include "ui/dialogs/ProgressDialog.h"

#include "EventCount.h"
#include "tasks/ConcurrentTask.h"
#include "tasks/Task.h"
#include "ui/dialogs/DownloadCenterOpener.h"
#include "ui/widgets/SubTaskProgressBar.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace progressdialogtest {

// Counts the openings of the download centre and over which window.
struct RecordingDownloads : DownloadCenterOpener {
    QList<QWidget*> openedOver;
    void open(QWidget* parent) override { openedOver << parent; }
};

QPushButton* downloadsButton(ProgressDialog& dialog)
{
    for (auto* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == "DOWNLOAD CENTER")
            return button;
    }
    return nullptr;
}

// A task that runs until the test ends it.
class HeldTask : public Task {
public:
    bool abortable = true;
    bool multiStep = false;
    int starts = 0;
    bool shownAtStart = false;
    ProgressDialog* dialog = nullptr;

    bool canAbort() const override { return abortable; }
    bool isMultiStep() const override { return multiStep; }
    void succeed() { emitSucceeded(); }
    void fail(const QString& reason) { emitFailed(reason); }

protected:
    void executeTask() override
    {
        ++starts;
        shownAtStart = dialog && dialog->isVisible();
        setStatus("working on it");
        setDetails("1 of 3");
    }
};

// A task that ends as soon as it starts.
class ProgressDialogQuickTask : public Task {
public:
    bool ok = true;

protected:
    void executeTask() override
    {
        if (ok)
            emitSucceeded();
        else
            emitFailed("no");
    }
};

TaskStepProgress step(const QUuid& uid, qint64 current, qint64 total, TaskStepState state, const QString& status = "step")
{
    TaskStepProgress progress(uid);
    progress.current = current;
    progress.total = total;
    progress.state = state;
    progress.status = status;
    progress.details = "details";
    return progress;
}

// A window for one run: runTask deletes it at the end, so it never lives on
// the stack.
ProgressDialog& newDialog(QWidget* parent = nullptr)
{
    return *new ProgressDialog(parent);
}

// Keeps a window that runTask will delete until the test is done with it.
class HeldWindow : public QObject {
public:
    explicit HeldWindow(ProgressDialog& dialog) : m_dialog(&dialog) { dialog.installEventFilter(this); }
    ~HeldWindow() override { delete m_dialog.data(); }
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::DeferredDelete; }

private:
    QPointer<ProgressDialog> m_dialog;
};

int codeOf(bool succeeded)
{
    return succeeded ? int(QDialog::Accepted) : int(QDialog::Rejected);
}

// Runs the dialog on the task without waiting, calls act once the window is
// up and the task has begun, then waits for the end: the code it ended with
// (-1 when it did not) once the window has gone or, when held, has ended.
int runWith(ProgressDialog& dialog, Task& task, std::function<void()> act, bool held = false)
{
    QPointer<ProgressDialog> window(&dialog);
    QObject scope;
    int code = -1;
    QObject::connect(&dialog, &ProgressDialog::ended, &scope, [&code](bool succeeded) { code = codeOf(succeeded); });
    dialog.runTask(&task);
    if (!QTest::qWaitFor([&] { return dialog.isVisible() && (task.isRunning() || task.isFinished()); }))
        return -1;
    QCoreApplication::processEvents();
    if (act)
        act();
    const bool over = QTest::qWaitFor([&] { return held ? code != -1 : window.isNull(); }, 10000);
    return over ? code : -1;
}

// Every row the dialog made, finished ones included, in the order their
// steps first reported.
QList<SubTaskProgressBar*> rowsInOrder(ProgressDialog& dialog)
{
    auto* layout = dialog.findChild<QVBoxLayout*>("taskProgressLayout");
    return layout->parentWidget()->findChildren<SubTaskProgressBar*>(Qt::FindDirectChildrenOnly);
}

// The rows the layout holds, top to bottom.
QList<SubTaskProgressBar*> laidOutRows(ProgressDialog& dialog)
{
    auto* layout = dialog.findChild<QVBoxLayout*>("taskProgressLayout");
    QList<SubTaskProgressBar*> rows;
    for (int i = 0; i < layout->count(); ++i)
        rows << qobject_cast<SubTaskProgressBar*>(layout->itemAt(i)->widget());
    return rows;
}

// The rows shown, top to bottom: the running steps' (finished steps' rows
// wait hidden for the next steps).
QList<SubTaskProgressBar*> shownRows(ProgressDialog& dialog)
{
    QList<SubTaskProgressBar*> rows = laidOutRows(dialog);
    rows.removeIf([](SubTaskProgressBar* row) { return row->isHidden(); });
    return rows;
}

// Lets the turn's reports reach the rows, as the event loop would after it:
// the first reports of a run come with the next turn, later ones with the
// rows' next update (waited for with QTRY).
void endTurn()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// Runs a multi-step task in a new window and calls act with the window and
// the task once both are up, with counters of the rows made in the rows'
// widget and taken out of it; the task then succeeds.
void runCountingRows(const std::function<void(ProgressDialog&, HeldTask&, EventCount& made, EventCount& gone)>& act)
{
    ProgressDialog& dialog = newDialog();
    HeldTask task;
    task.multiStep = true;
    runWith(dialog, task, [&] {
        // Its children are the step rows.
        auto* container = dialog.findChild<QWidget*>("taskProgressContainer");
        EventCount made(container, QEvent::ChildAdded);
        EventCount gone(container, QEvent::ChildRemoved);
        act(dialog, task, made, gone);
        task.succeed();
    });
}

// Shown rows stacked top to bottom in their own places.
bool rowsStacked(const QList<SubTaskProgressBar*>& rows)
{
    int bottom = -1;
    for (auto* row : rows) {
        if (row->isHidden())
            continue;
        if (row->y() <= bottom)
            return false;
        bottom = row->geometry().bottom();
    }
    return true;
}

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

}  // namespace progressdialogtest

using namespace progressdialogtest;

class ProgressDialogTest : public QObject {
    Q_OBJECT

private slots:
    void look()
    {
        ProgressDialog dialog;
        QCOMPARE(dialog.objectName(), QString("quorvaleProgressDialog"));
        QCOMPARE(dialog.windowTitle(), QString("Quorvale / Working"));
        auto* hero = dialog.findChild<QFrame*>("quorvaleDialogHero");
        QVERIFY(hero);
        QCOMPARE(dialog.layout()->itemAt(0)->widget(), hero);
        QCOMPARE(dialog.findChild<QLabel*>("quorvaleProgressTitle")->text(), QString("QUORVALE  /  PREPARING"));
        QVERIFY(downloadsButton(dialog));
        QVERIFY(hero->isAncestorOf(downloadsButton(dialog)));
        QVERIFY(dialog.findChild<QScrollArea*>("taskProgressScrollArea")->isHidden());
        QVERIFY(dialog.findChild<QPushButton*>("skipButton")->isHidden());
        auto* bar = dialog.findChild<QProgressBar*>("globalProgressBar");
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(dialog.minimumWidth(), 480);
        QVERIFY(dialog.minimumHeight() >= 60);
    }

    // The button opens the download centre it was handed, over the dialog;
    // without one it stays disabled.
    void downloadCenterButton_data()
    {
        QTest::addColumn<bool>("handed");
        QTest::newRow("handed an opener") << true;
        QTest::newRow("no opener") << false;
    }
    void downloadCenterButton()
    {
        QFETCH(bool, handed);
        RecordingDownloads downloads;
        ProgressDialog dialog;
        if (handed)
            dialog.setDownloadCenter(&downloads);
        QPushButton* button = downloadsButton(dialog);
        QVERIFY(button);
        QCOMPARE(button->isEnabled(), handed);
        button->click();
        QCOMPARE(downloads.openedOver, handed ? QList<QWidget*>{ &dialog } : QList<QWidget*>{});
    }

    void results_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<int>("code");
        QTest::newRow("success") << "succeed" << int(QDialog::Accepted);
        QTest::newRow("failure") << "fail" << int(QDialog::Rejected);
        QTest::newRow("abort") << "abort" << int(QDialog::Rejected);
    }
    void results()
    {
        QFETCH(QString, ending);
        ProgressDialog& dialog = newDialog();
        HeldTask task;
        bool shownAtEnd = true, known = false;
        int stored = -1;
        connect(&dialog, &ProgressDialog::ended, &dialog, [&] {
            shownAtEnd = dialog.isVisible();
            known = dialog.resultIfFinished(stored);
        });
        const int code = runWith(dialog, task, [&] {
            if (ending == "succeed")
                task.succeed();
            else if (ending == "fail")
                task.fail("broken");
            else
                task.abort();
        });
        QTEST(code, "code");
        QVERIFY(!shownAtEnd);
        QVERIFY(known);
        QTEST(stored, "code");
    }

    void nullAndFinishedReturnAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");
        QTest::newRow("null") << "null" << int(QDialog::Accepted);
        QTest::newRow("succeeded") << "succeeded" << int(QDialog::Accepted);
        QTest::newRow("failed") << "failed" << int(QDialog::Rejected);
    }
    void nullAndFinishedReturnAtOnce()
    {
        QFETCH(QString, kind);
        ProgressDialog& dialog = newDialog();
        ProgressDialogQuickTask task;
        task.ok = kind != "failed";
        Task* given = nullptr;
        if (kind != "null") {
            task.start();
            given = &task;
        }
        QSignalSpy started(&task, &Task::started);
        QSignalSpy ended(&dialog, &ProgressDialog::ended);
        QPointer<ProgressDialog> window(&dialog);
        if (kind == "null")
            QTest::ignoreMessage(QtDebugMsg, "Programmer error: Progress dialog created with null task.");
        dialog.runTask(given);
        QCOMPARE(dialog.currentTask(), given);
        QVERIFY(!dialog.isVisible());
        QVERIFY(ended.wait());
        QCOMPARE(ended.count(), 1);
        QTEST(codeOf(ended.at(0).at(0).toBool()), "code");
        QTRY_VERIFY(window.isNull());
        QCOMPARE(started.count(), 0);
    }

    void startsOnceShown()
    {
        ProgressDialog& dialog = newDialog();
        HeldTask task;
        task.dialog = &dialog;
        connect(&task, &Task::started, &task, [&] { QTimer::singleShot(0, &task, [&] { task.succeed(); }); });
        QCOMPARE(runWith(dialog, task, {}), int(QDialog::Accepted));
        QCOMPARE(task.starts, 1);
        QVERIFY(task.shownAtStart);
    }

    void runningTaskNotRestarted()
    {
        ProgressDialog& dialog = newDialog();
        HeldTask task;
        task.start();
        task.setProgress(30, 120);
        QString status, details;
        int value = -1, maximum = -1;
        const int code = runWith(dialog, task, [&] {
            status = dialog.findChild<QLabel*>("globalStatusLabel")->text();
            details = dialog.findChild<QLabel*>("globalStatusDetailsLabel")->text();
            value = dialog.findChild<QProgressBar*>("globalProgressBar")->value();
            maximum = dialog.findChild<QProgressBar*>("globalProgressBar")->maximum();
            task.succeed();
        });
        QCOMPARE(code, int(QDialog::Accepted));
        QCOMPARE(task.starts, 1);
        QCOMPARE(status, QString("working on it"));
        QCOMPARE(details, QString("1 of 3"));
        QCOMPARE(value, 30);
        QCOMPARE(maximum, 120);
    }

    void progressBeyond32Bits()
    {
        ProgressDialog& dialog = newDialog();
        HeldTask task;
        int value = -1, maximum = -1;
        bool shown = false;
        runWith(dialog, task, [&] {
            task.setProgress(3'000'000'000LL, 6'000'000'000LL);
            auto* bar = dialog.findChild<QProgressBar*>("globalProgressBar");
            shown = QTest::qWaitFor([&] { return bar->value() > 0; });
            value = bar->value();
            maximum = bar->maximum();
            task.succeed();
        });
        QVERIFY(shown);
        QVERIFY(maximum > 0);
        QCOMPARE(double(value) / maximum, 0.5);
    }

    // A finished step's row is hidden and taken by the next steps, so a long
    // install neither keeps rows by the thousand nor makes one per step; a
    // step that reports again gets a row in its own place.
    void finishedRowsAreHiddenAndReused()
    {
        ProgressDialog& dialog = newDialog();
        HeldTask task;
        task.multiStep = true;
        QList<QUuid> uids;
        for (int i = 0; i < 4; ++i)
            uids << QUuid::createUuid();
        runWith(dialog, task, [&] {
            for (const QUuid& uid : uids)
                emit task.stepProgress(step(uid, 0, 9, TaskStepState::Running));
            endTurn();
            const auto rows = rowsInOrder(dialog);
            QCOMPARE(laidOutRows(dialog), rows);
            QList<QPointer<SubTaskProgressBar>> finished;
            for (int i = 0; i < 3; ++i) {
                finished << rows[i];
                emit task.stepProgress(step(uids[i], 9, 9, i == 1 ? TaskStepState::Failed : TaskStepState::Succeeded));
            }
            QTRY_COMPARE(shownRows(dialog), QList<SubTaskProgressBar*>{ rows[3] });
            QVERIFY(std::all_of(finished.cbegin(), finished.cend(), [](const auto& row) { return row && row->isHidden(); }));
            QCOMPARE(rowsInOrder(dialog).size(), 4);
            emit task.stepProgress(step(uids[2], 1, 9, TaskStepState::Running, "third again"));
            emit task.stepProgress(step(uids[0], 1, 9, TaskStepState::Running, "first again"));
            QTRY_COMPARE(shownRows(dialog).size(), 3);
            QCOMPARE(rowsInOrder(dialog).size(), 4);
            const auto back = shownRows(dialog);
            QCOMPARE(back.size(), 3);
            QCOMPARE(back[2], rows[3]);
            QCOMPARE(back[0]->findChild<QLabel*>("statusLabel")->text(), QString("first again"));
            QCOMPARE(back[1]->findChild<QLabel*>("statusLabel")->text(), QString("third again"));
            QVERIFY(!back[0]->isHidden() && !back[1]->isHidden());
            task.succeed();
        });
    }

    // An install of thousands of steps holds rows for the running ones only.
    void rowsOfThousandsOfFinishedStepsGo()
    {
        ProgressDialog& dialog = newDialog();
        HeldTask task;
        task.multiStep = true;
        runWith(dialog, task, [&] {
            QList<QUuid> running;
            for (int i = 0; i < 3000; ++i) {
                const QUuid uid = QUuid::createUuid();
                emit task.stepProgress(step(uid, 0, 607, TaskStepState::Running, QString("file %1").arg(i)));
                running << uid;
                // Six at a time, as a download job runs them.
                if (running.size() == 6)
                    emit task.stepProgress(step(running.takeFirst(), 607, 607, TaskStepState::Succeeded));
                if (i % 100 == 0)
                    endTurn();
            }
            endTurn();
            // The rows end at the last reports, whenever they were last shown.
            QTRY_COMPARE(shownRows(dialog).size(), 5);
            QTRY_COMPARE(shownRows(dialog).last()->findChild<QLabel*>("statusLabel")->text(), QString("file 2999"));
            QVERIFY(rowsInOrder(dialog).size() <= 6);
            task.succeed();
        });
    }

    // A long download job changes its rows' texts as files come and go and
    // never makes or deletes a row per file: whatever follows the window's
    // widgets (an accessibility client) would follow each one.
    void longDownloadMakesNoRowPerFile()
    {
        runCountingRows([](ProgressDialog& dialog, HeldTask& task, EventCount& made, EventCount& gone) {
            QList<QUuid> running;
            int file = 0;
            for (int batch = 0; batch < 12; ++batch) {
                for (const QUuid& uid : std::exchange(running, {}))
                    emit task.stepProgress(step(uid, 607, 607, TaskStepState::Succeeded));
                for (int i = 0; i < 6; ++i, ++file) {
                    running << QUuid::createUuid();
                    emit task.stepProgress(step(running.last(), 1, 607, TaskStepState::Running, QString("file %1").arg(file)));
                }
                // Each batch reaches the rows before the next one comes.
                const QString last = QString("file %1").arg(file - 1);
                QTRY_VERIFY(!shownRows(dialog).isEmpty() &&
                            shownRows(dialog).last()->findChild<QLabel*>("statusLabel")->text() == last);
                QCOMPARE(shownRows(dialog).size(), 6);
            }
            QCOMPARE(made.count(), 6);
            QCOMPARE(gone.count(), 0);
        });
    }

    void stepRows()
    {
        ProgressDialog& dialog = newDialog();
        HeldTask task;
        const QUuid first = QUuid::createUuid(), second = QUuid::createUuid();
        runWith(dialog, task, [&] {
            auto* area = dialog.findChild<QScrollArea*>("taskProgressScrollArea");
            QVERIFY(area->isHidden());
            // The first report shows the area, even for a task without steps.
            emit task.stepProgress(step(first, 0, 0, TaskStepState::Running, "busy"));
            QVERIFY(!area->isHidden());
            endTurn();
            auto rows = rowsInOrder(dialog);
            QCOMPARE(rows.size(), 1);
            auto* bar = rows[0]->findChild<QProgressBar*>("progressBar");
            QCOMPARE(bar->maximum(), 0);
            QCOMPARE(rows[0]->findChild<QLabel*>("statusLabel")->text(), QString("busy"));

            emit task.stepProgress(step(second, 5, 10, TaskStepState::Running));
            emit task.stepProgress(step(first, 10, 10, TaskStepState::Running, "full"));
            QTRY_COMPARE(rowsInOrder(dialog).size(), 2);
            rows = rowsInOrder(dialog);
            QCOMPARE(bar->maximum(), 2147483647);
            QCOMPARE(bar->value(), 2147483647);
            QCOMPARE(rows[1]->findChild<QProgressBar*>("progressBar")->value(), 1073741823);
            // Past its total (a download longer than announced) and below zero:
            // the bar stays in range instead of overflowing.
            auto* secondBar = rows[1]->findChild<QProgressBar*>("progressBar");
            emit task.stepProgress(step(second, 25, 10, TaskStepState::Running));
            QTRY_COMPARE(secondBar->value(), 2147483647);
            emit task.stepProgress(step(second, -5, 10, TaskStepState::Running));
            QTRY_COMPARE(secondBar->value(), 0);

            QPointer<SubTaskProgressBar> firstRow(rows[0]), secondRow(rows[1]);
            emit task.stepProgress(step(first, 10, 10, TaskStepState::Succeeded));
            emit task.stepProgress(step(second, 10, 10, TaskStepState::Failed));
            QTRY_VERIFY(firstRow->isHidden() && secondRow->isHidden());
            QVERIFY(shownRows(dialog).isEmpty());
            emit task.stepProgress(step(first, 1, 10, TaskStepState::Running, "again"));
            QTRY_COMPARE(shownRows(dialog).size(), 1);
            QCOMPARE(rowsInOrder(dialog).size(), 2);
            rows = shownRows(dialog);
            QVERIFY(!rows[0]->isHidden());
            QCOMPARE(rows[0]->findChild<QLabel*>("statusLabel")->text(), QString("again"));
            task.succeed();
        });
    }

    // Reports change no row as they come: once they are in, each row takes
    // its step's last report, and the rows are laid out and painted once, not
    // once per report.
    void reportsSettleTogetherAfterThem()
    {
        ProgressDialog& dialog = newDialog();
        HeldTask task;
        task.multiStep = true;
        QList<QUuid> uids;
        for (int i = 0; i < 5; ++i)
            uids << QUuid::createUuid();
        runWith(dialog, task, [&] {
            [&] {
                QVERIFY(QTest::qWaitForWindowExposed(&dialog));
                for (int i = 0; i < 4; ++i)
                    emit task.stepProgress(step(uids[i], 0, 9, TaskStepState::Running));
                QTRY_COMPARE(rowsInOrder(dialog).size(), 4);
                auto rows = rowsInOrder(dialog);
                QTRY_VERIFY(rowsStacked(rows));
                const QRect firstPlace = rows[0]->geometry(), secondPlace = rows[1]->geometry();
                auto* secondBar = rows[1]->findChild<QProgressBar*>("progressBar");
                QCOMPARE(secondBar->value(), 0);
                PaintCounter counter;
                secondBar->installEventFilter(&counter);

                emit task.stepProgress(step(uids[0], 9, 9, TaskStepState::Succeeded));
                emit task.stepProgress(step(uids[4], 0, 9, TaskStepState::Running, "fifth"));
                for (int i = 1; i <= 9; ++i)
                    emit task.stepProgress(step(uids[1], i, 9, TaskStepState::Running));
                QPointer<SubTaskProgressBar> finished(rows[0]);
                QCOMPARE(rowsInOrder(dialog), rows);
                QVERIFY(!rows[0]->isHidden());
                QCOMPARE(secondBar->value(), 0);
                QCOMPARE(rows[1]->geometry(), secondPlace);
                QCOMPARE(counter.paints, 0);

                // The finished step's row is the fifth's now, placed last.
                QTRY_COMPARE(finished->findChild<QLabel*>("statusLabel")->text(), QString("fifth"));
                QCOMPARE(rowsInOrder(dialog).size(), 4);
                const auto running = laidOutRows(dialog);
                QCOMPARE(running.size(), 4);
                QCOMPARE(running[3], finished.data());
                QTRY_VERIFY(running[0]->geometry().top() == firstPlace.top() && rowsStacked(running));
                QCOMPARE(secondBar->value(), secondBar->maximum());
                QCOMPARE(running[3]->findChild<QLabel*>("statusLabel")->text(), QString("fifth"));
                QTRY_VERIFY(counter.paints >= 1);
            }();
            task.succeed();
        });
    }

    // A step's row is made once its reports are in, and lays its labels out
    // then, for its step's texts and its place in the list.
    void newRowLaysOutForItsStep()
    {
        ProgressDialog& dialog = newDialog();
        HeldTask task;
        task.multiStep = true;
        const QUuid uid = QUuid::createUuid();
        runWith(dialog, task, [&] {
            [&] {
                QVERIFY(QTest::qWaitForWindowExposed(&dialog));
                emit task.stepProgress(step(uid, 1, 9, TaskStepState::Running, "a status long enough to need some room"));
                QVERIFY(rowsInOrder(dialog).isEmpty());
                QTRY_COMPARE(rowsInOrder(dialog).size(), 1);
                const auto rows = rowsInOrder(dialog);
                QVERIFY(!rows[0]->isHidden());
                auto* status = rows[0]->findChild<QLabel*>("statusLabel");
                auto* bar = rows[0]->findChild<QProgressBar*>("progressBar");
                QWidget parent;
                const QRect unplaced = QWidget(&parent).geometry();
                QCOMPARE(status->text(), QString("a status long enough to need some room"));
                QVERIFY(status->geometry() != unplaced);
                QVERIFY(rows[0]->rect().contains(status->geometry()));
                QVERIFY(rows[0]->rect().contains(bar->geometry()));
                QVERIFY(bar->geometry().top() >= status->geometry().bottom());
                QCOMPARE(bar->width(), rows[0]->layout()->contentsRect().width());
            }();
            task.succeed();
        });
    }

    // A download job's steps are its files, most of them begun and ended
    // between two updates of the window: those never get a row.
    void stepsEndedBetweenUpdatesGetNoRow()
    {
        runCountingRows([](ProgressDialog& dialog, HeldTask& task, EventCount& made, EventCount&) {
            for (int i = 0; i < 200; ++i) {
                const QUuid uid = QUuid::createUuid();
                emit task.stepProgress(step(uid, 0, 607, TaskStepState::Running, QString("file %1").arg(i)));
                emit task.stepProgress(step(uid, 607, 607, TaskStepState::Succeeded));
            }
            emit task.stepProgress(step(QUuid::createUuid(), 1, 607, TaskStepState::Running, "still going"));
            QTRY_COMPARE(rowsInOrder(dialog).size(), 1);
            QCOMPARE(rowsInOrder(dialog)[0]->findChild<QLabel*>("statusLabel")->text(), QString("still going"));
            QCOMPARE(made.count(), 1);
        });
    }

    // The overall bar and texts follow a burst of reports to its last one.
    void burstOfReportsEndsAtTheLast()
    {
        ProgressDialog& dialog = newDialog();
        HeldTask task;
        runWith(dialog, task, [&] {
            [&] {
                for (int i = 1; i <= 2000; ++i) {
                    task.setProgress(i, 2000);
                    task.setStatus(QString("file %1").arg(i));
                    if (i % 50 == 0)
                        QCoreApplication::processEvents();
                }
                auto* bar = dialog.findChild<QProgressBar*>("globalProgressBar");
                auto* status = dialog.findChild<QLabel*>("globalStatusLabel");
                QTRY_COMPARE(bar->value(), 2000);
                QCOMPARE(bar->maximum(), 2000);
                QTRY_COMPARE(status->text(), QString("file 2000"));
            }();
            task.succeed();
        });
    }

    void multiStepShowsTheAreaAtOnce()
    {
        ProgressDialog& dialog = newDialog();
        HeldTask task;
        task.multiStep = true;
        bool shown = false;
        runWith(dialog, task, [&] {
            shown = !dialog.findChild<QScrollArea*>("taskProgressScrollArea")->isHidden();
            task.succeed();
        });
        QVERIFY(shown);
    }

    void concurrentStepsOneRowEach()
    {
        ProgressDialog& dialog = newDialog();
        ConcurrentTask task("steps", 2);
        QList<HeldTask*> parts;
        for (int i = 0; i < 3; ++i) {
            auto part = shared_qobject_ptr<HeldTask>(new HeldTask);
            parts << part.get();
            task.addTask(part);
        }
        QList<int> rowCounts;
        bool rowsShown = false;
        connect(parts[0], &Task::started, &dialog, [&] {
            QTimer::singleShot(0, &dialog, [&] {
                parts[0]->setProgress(1, 2);
                parts[0]->setProgress(2, 2);
                rowsShown = QTest::qWaitFor([&] { return rowsInOrder(dialog).size() == 2; });
                rowCounts << rowsInOrder(dialog).size();
                parts[0]->fail("broken part");
                parts[1]->succeed();
                QTimer::singleShot(0, &dialog, [&] { parts[2]->succeed(); });
            });
        });
        HeldWindow held(dialog);
        QCOMPARE(runWith(dialog, task, {}, true), int(QDialog::Rejected));
        QVERIFY(rowsShown);
        QCOMPARE(rowCounts.size(), 1);
        QCOMPARE(rowCounts[0], 2);
        // Every step finished: no row stays shown.
        QTRY_VERIFY(shownRows(dialog).isEmpty());
    }

    void skipDisabledByTheTask_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click") << "click";
        QTest::newRow("escape") << "escape";
    }
    void skipDisabledByTheTask()
    {
        QFETCH(QString, how);
        ProgressDialog& dialog = newDialog();
        dialog.setSkipButton(true, "Abort");
        HeldTask task;
        bool stillRunning = false;
        runWith(dialog, task, [&] {
            task.setAbortable(false);
            task.abortable = true; // the button alone must hold it back
            auto* skip = dialog.findChild<QPushButton*>("skipButton");
            QVERIFY(!skip->isEnabled());
            if (how == "click")
                skip->click();
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
            stillRunning = task.isRunning() && dialog.isVisible();
            task.succeed();
        });
        QVERIFY(stillRunning);
    }

    void escapeAbortsWithSkip()
    {
        ProgressDialog& dialog = newDialog();
        dialog.setSkipButton(true, "Abort");
        HeldTask task;
        const int code = runWith(dialog, task, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
        QCOMPARE(code, int(QDialog::Rejected));
        QCOMPARE(task.isFinished() && !task.wasSuccessful(), true);
    }

    void tabMakesSkipTheDefault()
    {
        ProgressDialog& dialog = newDialog();
        dialog.setSkipButton(true, "Abort");
        HeldTask task;
        bool isDefault = false, strong = false;
        runWith(dialog, task, [&] {
            QTest::keyClick(&dialog, Qt::Key_Tab);
            auto* skip = dialog.findChild<QPushButton*>("skipButton");
            isDefault = skip->isDefault() && skip->autoDefault();
            strong = skip->focusPolicy() == Qt::StrongFocus;
            task.succeed();
        });
        QVERIFY(isDefault);
        QVERIFY(strong);
    }

    void runNeverEndsWhileTheTaskGoesOn_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("title-bar close") << "close";
        QTest::newRow("escape without skip") << "escape";
    }
    void runNeverEndsWhileTheTaskGoesOn()
    {
        QFETCH(QString, how);
        ProgressDialog& dialog = newDialog();
        HeldTask task;
        bool stillShown = false;
        const int code = runWith(dialog, task, [&] {
            if (how == "close")
                dialog.close();
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
            stillShown = dialog.isVisible();
            task.succeed();
        });
        QVERIFY(stillShown);
        QCOMPARE(code, int(QDialog::Accepted));
    }

    void minimumSizeAndPosition()
    {
        QWidget parent;
        parent.setGeometry(0, 0, 100, 40);
        ProgressDialog dialog(&parent);
        QVERIFY(dialog.minimumWidth() == 480);
        QVERIFY(dialog.minimumHeight() >= 60);
        QVERIFY(dialog.x() >= 0);
        QVERIFY(dialog.y() >= 0);
        dialog.move(0, 0);
        dialog.setSkipButton(true, "Abort");
        QVERIFY(dialog.x() >= 0);
        QVERIFY(dialog.y() >= 0);
        dialog.setSkipButton(false);
        QVERIFY(dialog.x() >= 0 && dialog.y() >= 0);
        QVERIFY(dialog.minimumHeight() >= 60);
    }

    void ownedTaskIsFreed()
    {
        QPointer<HeldTask> watched;
        auto* dialog = new ProgressDialog;
        QPointer<ProgressDialog> window(dialog);
        auto task = std::make_unique<HeldTask>();
        watched = task.get();
        bool aliveAtEnd = false;
        QSignalSpy ended(dialog, &ProgressDialog::ended);
        connect(dialog, &ProgressDialog::ended, dialog, [&] { aliveAtEnd = !watched.isNull(); });
        dialog->runOwnedTask(std::move(task));
        QTRY_VERIFY(dialog->isVisible() && watched->isRunning());
        watched->succeed();
        QVERIFY(ended.count() == 1 || ended.wait());
        QCOMPARE(ended.at(0).at(0).toBool(), true);
        QVERIFY(aliveAtEnd);
        QTRY_VERIFY(window.isNull());
        QTRY_VERIFY(!watched);
    }
};

QTEST_MAIN(ProgressDialogTest)
#include "ProgressDialogTest.moc"
