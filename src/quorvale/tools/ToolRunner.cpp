/*
 * Provides the modal windows and the log reading that the tools share. runWithProgress hands work
 * to the thread pool and keeps a nested event loop going until the watcher reports the end, so its
 * caller sees a plain blocking call. The build functions return unshown dialogs for their caller
 * to show and delete, while runWithProgress and showSummary do both themselves.
 */
#include "quorvale/tools/ToolRunner.h"

#include "core/FileSystem.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QFutureWatcher>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace Quorvale {

namespace {

constexpr qint64 kTailBytes = 262144;

// Stays open until its work has finished: unless it can be cancelled,
// Escape and the window manager's close are refused, so the caller never
// waits on unfinished work.
class BusyDialog : public QDialog {
public:
    using QDialog::QDialog;
    // Set by runWithProgress just before it accepts the dialog. The name hides QDialog::done(int)
    // inside this class.
    bool done = false;
    bool cancellable = false;

    // Escape arrives here, as does the CANCEL button, whose connection to QDialog::reject
    // dispatches virtually to this override.
    void reject() override
    {
        if (done || cancellable)
            QDialog::reject();
    }

protected:
    // The close request must be ignored explicitly, or Qt would close the window while the work
    // still runs.
    void closeEvent(QCloseEvent* event) override
    {
        if (done || cancellable)
            QDialog::closeEvent(event);
        else
            event->ignore();
    }
};

}  // namespace

QDialog* buildBusyWindow(QWidget* parent, const QString& message, bool cancellable)
{
    auto* dialog = new BusyDialog(parent);
    dialog->cancellable = cancellable;
    dialog->setObjectName(QStringLiteral("quorvaleBusy"));
    dialog->setWindowTitle(QStringLiteral("Quorvale / ") + message);
    dialog->setWindowFlag(Qt::WindowCloseButtonHint, cancellable);
    dialog->setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(dialog);
    auto* label = new QLabel(message, dialog);
    // Plain text keeps markup in a message, such as a file name with angle brackets, from being
    // rendered.
    label->setTextFormat(Qt::PlainText);
    auto* bar = new QProgressBar(dialog);
    // An equal minimum and maximum of 0 makes the bar show motion without a percentage.
    bar->setRange(0, 0);
    bar->setAccessibleName(message);
    layout->addWidget(label);
    layout->addWidget(bar);
    if (cancellable) {
        auto* cancel = new QPushButton(QStringLiteral("CANCEL"), dialog);
        cancel->setObjectName(QStringLiteral("quorvaleBusyCancel"));
        QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
        layout->addWidget(cancel, 0, Qt::AlignRight);
    }
    dialog->resize(480, 140);
    return dialog;
}

QString runWithProgress(QWidget* parent, const QString& message, std::function<QString()> work)
{
    // Guarded: a parent that goes first takes the window with it.
    QPointer<BusyDialog> busy = static_cast<BusyDialog*>(buildBusyWindow(parent, message));
    // The watcher lives in this thread, so its finished signal is delivered by the event loop that
    // exec() runs.
    QFutureWatcher<QString> watcher;
    // Connected before setFuture, so even work that ends at once is reported. With the dialog as
    // context, the handler is dropped if the dialog is destroyed.
    QObject::connect(&watcher, &QFutureWatcher<QString>::finished, busy, [busy] {
        busy->done = true;
        busy->accept();
    });
    watcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(), std::move(work)));
    // Work that ends between this test and exec() still closes the window, as the finished event
    // waits in the queue.
    if (!watcher.isFinished())
        busy->exec();
    // Deletes nothing if the parent already took the window down.
    delete busy.data();
    // Blocks until the result exists, which matters when the window vanished before the work
    // ended.
    return watcher.result();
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
    // Lets the user copy an error text or a path out of the window.
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* close = new QPushButton(QStringLiteral("CLOSE"), dialog);
    close->setObjectName(QStringLiteral("quorvaleSummaryClose"));
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    layout->addWidget(heading);
    layout->addWidget(body, 1);
    layout->addWidget(close);
    return dialog;
}

void showSummary(QWidget* parent, const QString& title, const QString& message)
{
    // The parent may be destroyed while exec() runs and take the dialog with it; the guarded
    // pointer is then null and the delete does nothing.
    QPointer<QDialog> dialog = buildSummary(parent, title, message);
    dialog->exec();
    delete dialog.data();
}

QString readLogTail(const QString& path, const QString& within)
{
    // fromUtf8 replaces invalid bytes instead of failing, so a tail that starts inside a
    // multi-byte character still yields text.
    return QString::fromUtf8(FS::readRegularFileTail(path, kTailBytes, within));
}

}  // namespace Quorvale
