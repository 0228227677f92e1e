/*
 * Runs blocking work off the GUI thread behind a modal window and hands the outcome back on the
 * GUI thread. Both forms of runBusy end in runBusyWindow, where the watcher's finished signal and
 * a cancel meet in one finish closure, which a flag on the window lets through once. Window and
 * watcher are Qt children below the parent, so destroying the parent also cuts off the callback.
 * Log tails are read on workerPool() instead of toolWorkPool().
 */
#include "tools/ToolRunner.h"

#include "core/FileSystem.h"
#include "ui/GuiUtil.h"
#include "core/WorkerPool.h"
#include "ui/dialogs/GuardedDialog.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QFutureWatcher>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <utility>

namespace Quorvale {

namespace {

// A busy window's work, the removals it leaves behind and work whose window
// was cancelled may run side by side; the pool's end waits for them.
class ToolWorkPool : public QThreadPool {
public:
    // At least four jobs run side by side even on few cores: an ideal count of 2 gives 4, one of
    // 16 gives 16. Jobs beyond that queue.
    ToolWorkPool() { setMaxThreadCount(qMax(4, QThread::idealThreadCount())); }
};

}  // namespace

QThreadPool* toolWorkPool()
{
    static ToolWorkPool pool;
    return &pool;
}

namespace {

// Stays open until its work has finished: Escape, the window manager's close
// and CANCEL call cancel instead (nothing when it is empty), which decides
// whether the window goes now or once the work has stopped.
class BusyDialog : public QDialog {
public:
    using QDialog::QDialog;
    bool done = false;
    std::function<void()> cancel;

    // Names the base's reject to get past the override below, which would call cancel again:
    // buildBusyWindow's cancel is this very call, so a plain reject() here would never end.
    void closeNow() { QDialog::reject(); }

    void reject() override
    {
        if (done)
            QDialog::reject();
        else if (cancel)
            cancel();
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (done) {
            QDialog::closeEvent(event);
            return;
        }
        // Ignoring the event keeps the window open; cancel hides it itself when it may go at once.
        event->ignore();
        if (cancel)
            cancel();
    }
};

BusyDialog* makeBusyDialog(QWidget* parent, const QString& message, bool cancellable, bool closeButton, QSize size)
{
    auto* dialog = new BusyDialog(parent);
    dialog->setObjectName(QStringLiteral("quorvaleBusy"));
    dialog->setWindowTitle(QStringLiteral("Quorvale / ") + message);
    dialog->setWindowFlag(Qt::WindowCloseButtonHint, closeButton);
    dialog->setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(dialog);
    auto* label = new QLabel(message, dialog);
    label->setTextFormat(Qt::PlainText);
    auto* bar = new QProgressBar(dialog);
    // An empty range turns the bar into an endless busy mark, since the work reports no progress.
    bar->setRange(0, 0);
    bar->setAccessibleName(message);
    layout->addWidget(label);
    layout->addWidget(bar);
    if (cancellable) {
        auto* cancel = new QPushButton(QStringLiteral("CANCEL"), dialog);
        cancel->setObjectName(QStringLiteral("quorvaleBusyCancel"));
        // The call is virtual, so the click reaches BusyDialog::reject and takes the same path as
        // Escape.
        QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
        layout->addWidget(cancel, 0, Qt::AlignRight);
    }
    dialog->resize(size);
    return dialog;
}

// The one run behind both forms of runBusy. With waitForStop, a cancel asks
// the work to stop and the window stays until it has; without, the window
// goes at once and the work ends unseen.
void runBusyWindow(QWidget* parent, const QString& title, std::function<QString(std::stop_token)> work,
                   bool waitForStop, BusyDone done)
{
    // A child of parent: a parent that goes first takes the window, and with
    // it the watcher and the call back, along.
    BusyDialog* busy = makeBusyDialog(parent, title, true, false, QSize(560, 180));
    // Shared with the destroyed handler, which runs when the BusyDialog part of the window, cancel
    // included, is already gone and so needs its own share.
    auto stop = std::make_shared<std::stop_source>();
    auto asked = std::make_shared<bool>(false);
    // Work still running when its window goes is asked to stop.
    QObject::connect(busy, &QObject::destroyed, [stop] { stop->request_stop(); });
    // Cancel and the watcher can both get here: a cancelled window lives on until the event loop
    // deletes it, and its work may end in between. The flag drops the second call. deleteLater is
    // needed because this runs inside a signal or event of the window or its children, and the
    // window's own cancel holds this closure.
    const auto finish = [busy, done = std::move(done)](const BusyOutcome& outcome) {
        if (std::exchange(busy->done, true))
            return;
        busy->closeNow();
        busy->deleteLater();
        if (done)
            done(outcome);
    };
    // For stoppable work this only asks: the window stays and the watcher calls finish later, with
    // cancelled true even if the work completed before it noticed the stop. A second Escape
    // repeats the request without further effect.
    busy->cancel = [busy, asked, stop, waitForStop, finish] {
        *asked = true;
        stop->request_stop();
        if (!waitForStop) {
            finish({ QString(), true });
            return;
        }
        if (auto* button = busy->findChild<QPushButton*>(QStringLiteral("quorvaleBusyCancel")))
            button->setEnabled(false);
    };
    auto* watcher = new QFutureWatcher<QString>(busy);
    // Connected before setFuture, so that work ending at once is not missed. Without waitForStop,
    // a cancel has already gone through finish, so cancelled is false here.
    QObject::connect(watcher, &QFutureWatcher<QString>::finished, busy, [watcher, asked, waitForStop, finish] {
        finish({ watcher->result(), waitForStop && *asked });
    });
    watcher->setFuture(
        QtConcurrent::run(toolWorkPool(), [work = std::move(work), token = stop->get_token()] { return work(token); }));
    busy->show();
    notifyDialogOpened(busy);
}

}  // namespace

void runBusy(QWidget* parent, const QString& title, std::function<QString()> work, BusyDone done)
{
    runBusyWindow(parent, title, [work = std::move(work)](std::stop_token) { return work(); }, false, std::move(done));
}

void runBusy(QWidget* parent, const QString& title, std::function<QString(std::stop_token)> work, BusyDone done)
{
    runBusyWindow(parent, title, std::move(work), true, std::move(done));
}

void runWithProgress(QWidget* parent, const QString& message, std::function<QString()> work,
                     std::function<void(const QString& text)> done)
{
    runBusy(parent, message, std::move(work), [done = std::move(done)](const BusyOutcome& outcome) {
        if (done)
            done(outcome.text);
    });
}

QDialog* buildBusyWindow(QWidget* parent, const QString& message, bool cancellable)
{
    BusyDialog* dialog = makeBusyDialog(parent, message, cancellable, cancellable, QSize(480, 140));
    // The done flag stays false in this window, so a reject or close goes through here. With
    // cancel left empty both do nothing, and accept() still closes it.
    if (cancellable)
        dialog->cancel = [dialog] { dialog->closeNow(); };
    return dialog;
}

QDialog* buildSummary(QWidget* parent, const QString& title, const QString& message)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("quorvaleSummary"));
    dialog->setWindowTitle(QStringLiteral("Quorvale / ") + title);
    dialog->resize(580, 260);
    auto* layout = new QVBoxLayout(dialog);
    auto* heading = new QLabel(title, dialog);
    heading->setObjectName(QStringLiteral("quorvaleSummaryTitle"));
    heading->setTextFormat(Qt::PlainText);
    auto* body = new QLabel(message, dialog);
    body->setObjectName(QStringLiteral("quorvaleSummaryMessage"));
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* close = new QPushButton(QStringLiteral("CLOSE"), dialog);
    close->setObjectName(QStringLiteral("quorvaleSummaryClose"));
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    layout->addWidget(heading);
    layout->addWidget(body, 1);
    layout->addWidget(close);
    // The message takes more lines as the window narrows.
    GuiUtil::followHeightForWidth(dialog);
    return dialog;
}

void showSummary(QWidget* parent, const QString& title, const QString& message)
{
    QDialog* dialog = buildSummary(parent, title, message);
    openGuardedDialog(dialog, dialog, [](int) {}, {});
}

QString readTail(const QString& path, qint64 maxBytes, const QString& within)
{
    return QString::fromUtf8(FS::readRegularFileTail(path, maxBytes, within));
}

QString readLogTail(const QString& path, const QString& within)
{
    return readTail(path, logTailBytes, within);
}

void showTail(QPlainTextEdit* view, const QString& path, const QString& within)
{
    // The watcher itself marks a read in progress: while a child of this name exists, further
    // calls return without starting or queueing a read.
    const QString readName = QStringLiteral("quorvaleLiveLogRead");
    if (view->findChild<QFutureWatcherBase*>(readName, Qt::FindDirectChildrenOnly))
        return;
    auto* read = new QFutureWatcher<QString>(view);
    read->setObjectName(readName);
    QObject::connect(read, &QFutureWatcher<QString>::finished, view, [view, read] {
        view->setPlainText(read->result());
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        // deleteLater acts only once the event loop gets to it; clearing the name now lets a call
        // made before that start a new read.
        read->setObjectName(QString());
        read->deleteLater();
    });
    read->setFuture(QtConcurrent::run(workerPool(),
                                      [path, within] { return readTail(path, logTailBytes, within); }));
}

}  // namespace Quorvale
