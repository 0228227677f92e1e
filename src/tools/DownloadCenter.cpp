/*
 * Shows the download list in a table that a timer refills twice a second, with buttons to pause
 * the queue and to stop or retry the selected entry. Each row remembers its entry weakly, and the
 * buttons go from the current row to that entry, so they act on what the row showed at the last
 * refresh. The window and its timer hold the list as a plain pointer, so the list must outlive the
 * window.
 */
#include "tools/DownloadCenter.h"

#include "platforms/DownloadList.h"
#include "ui/GuiUtil.h"
#include "ui/dialogs/GuardedDialog.h"

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace Quorvale {

namespace {

// A table row tied to one download. The weak pointer lets the list drop an entry without the table
// keeping it alive.
class DownloadRow : public QTreeWidgetItem {
public:
    std::weak_ptr<DownloadEntry> entry;
};

std::shared_ptr<DownloadEntry> selectedEntry(QTreeWidget* tree)
{
    // Null when no row is current or when the entry has gone since the last refresh. Otherwise the
    // caller holds a strong pointer, so the entry stays alive during its action.
    auto* row = dynamic_cast<DownloadRow*>(tree->currentItem());
    return row ? row->entry.lock() : nullptr;
}

QString pauseText(DownloadList* downloads)
{
    // The label names what a click will do, not the present state.
    return downloads->queuePaused() ? QStringLiteral("RESUME DOWNLOAD QUEUE")
                                              : QStringLiteral("PAUSE DOWNLOAD QUEUE");
}

}  // namespace

void refreshDownloadRows(DownloadList* downloads, QTreeWidget* tree)
{
    const auto& entries = downloads->entries();
    // Rows are reused instead of rebuilt, so the selection survives each refresh.
    while (tree->topLevelItemCount() < entries.size())
        tree->addTopLevelItem(new DownloadRow);
    // Surplus rows go from the top: when A, B, C becomes B, C, the row of A is removed and a
    // selection on B stays with B. Taking an item hands over its ownership, hence the delete.
    while (tree->topLevelItemCount() > entries.size())
        delete tree->takeTopLevelItem(0);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const std::shared_ptr<DownloadEntry>& entry = entries.at(i);
        // The cast holds because this function is what fills the tree, and it adds only
        // DownloadRow items.
        auto* row = static_cast<DownloadRow*>(tree->topLevelItem(int(i)));
        row->entry = entry;
        row->setData(0, Qt::DisplayRole, entry->name);
        row->setData(1, Qt::DisplayRole, entry->state);
        // A total of zero or less means no percentage can be worked out, so a dash is shown; 512
        // of 2048 gives 25.0%.
        row->setData(2, Qt::DisplayRole,
                     entry->total > 0 ? QString::number(double(entry->current) * 100.0 / double(entry->total), 'f', 1) +
                                            QLatin1Char('%')
                                      : QStringLiteral("—"));
        // Dividing by 1024.0 keeps the fraction until rounding: 307200 becomes 300 KiB/s.
        row->setData(3, Qt::DisplayRole, QString::number(entry->speed / 1024.0, 'f', 0) + QStringLiteral(" KiB/s"));
        row->setData(4, Qt::DisplayRole, entry->error);
    }
}

QDialog* buildDownloadCenter(DownloadList* downloads, QWidget* parent)
{
    // Allocated on the heap and only named by reference; the caller gets the pointer and has to
    // show it.
    QDialog& dialog = *new QDialog(parent);
    // Its list keeps three rows at its smallest.
    GuiUtil::keepContentShown(&dialog);
    dialog.setObjectName(QStringLiteral("quorvaleDownloadCenter"));
    dialog.setWindowTitle(QStringLiteral("Quorvale / Downloads"));
    dialog.resize(940, 550);
    auto* layout = new QVBoxLayout(&dialog);
    auto* heading = new QLabel(QStringLiteral("DOWNLOAD CENTER"), &dialog);
    heading->setObjectName(QStringLiteral("quorvaleSummaryTitle"));
    auto* tree = new QTreeWidget(&dialog);
    tree->setObjectName(QStringLiteral("quorvaleDownloadList"));
    tree->setAccessibleName(QStringLiteral("Downloads"));
    tree->setRootIsDecorated(false);
    tree->setHeaderLabels({ QStringLiteral("Content"), QStringLiteral("State"), QStringLiteral("Progress"),
                            QStringLiteral("Speed"), QStringLiteral("Details") });
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree->header()->setStretchLastSection(true);
    auto* pause = new QPushButton(pauseText(downloads), &dialog);
    pause->setObjectName(QStringLiteral("quorvaleDownloadPause"));
    auto* note = new QLabel(QStringLiteral("Pausing holds new file downloads; active files finish safely."), &dialog);
    auto* stop = new QPushButton(QStringLiteral("STOP SELECTED DOWNLOAD"), &dialog);
    stop->setObjectName(QStringLiteral("quorvaleDownloadStop"));
    auto* retry = new QPushButton(QStringLiteral("RETRY FAILED OR STOPPED DOWNLOAD"), &dialog);
    retry->setObjectName(QStringLiteral("quorvaleDownloadRetry"));
    auto* done = new QPushButton(QStringLiteral("DONE"), &dialog);
    done->setObjectName(QStringLiteral("quorvaleDownloadDone"));
    done->setDefault(true);
    layout->addWidget(heading);
    layout->addWidget(tree, 1);
    layout->addWidget(pause);
    layout->addWidget(note);
    layout->addWidget(stop);
    layout->addWidget(retry);
    layout->addWidget(done);

    QObject::connect(pause, &QPushButton::clicked, &dialog, [downloads, pause] {
        downloads->setQueuePaused(!downloads->queuePaused());
        // Read back from the list after the change, so the label follows the queue's real state.
        pause->setText(pauseText(downloads));
    });
    QObject::connect(stop, &QPushButton::clicked, &dialog, [tree] {
        if (const auto entry = selectedEntry(tree))
            stopDownload(*entry);
    });
    QObject::connect(retry, &QPushButton::clicked, &dialog, [tree] {
        if (const auto entry = selectedEntry(tree))
            retryDownload(*entry);
    });
    QObject::connect(done, &QPushButton::clicked, &dialog, &QDialog::accept);

    // Fills the table at once; otherwise it would stay empty until the first timeout, half a
    // second later.
    refreshDownloadRows(downloads, tree);
    auto* timer = new QTimer(&dialog);
    timer->setObjectName(QStringLiteral("quorvaleDownloadRefresh"));
    timer->setInterval(500);
    // The timer belongs to the dialog and the tree is the context, so refreshing ends when the
    // window is destroyed.
    QObject::connect(timer, &QTimer::timeout, tree, [downloads, tree] { refreshDownloadRows(downloads, tree); });
    timer->start();
    tree->setFocus();
    return &dialog;
}

void DownloadCenterWindowOpener::open(QWidget* parent)
{
    showDownloadCenter(m_downloads, parent);
}

void showDownloadCenter(DownloadList* downloads, QWidget* parent)
{
    // Opened without waiting: every row keeps its own entry.
    QDialog* dialog = buildDownloadCenter(downloads, parent);
    // The dialog serves as its own context, and its result needs no handling because the buttons
    // act immediately.
    openGuardedDialog(dialog, dialog, [](int) {}, {});
}

}  // namespace Quorvale
