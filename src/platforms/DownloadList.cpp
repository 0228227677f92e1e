/*
 * Keeps the list's entries in step with the tasks they stand for. registerDownload() appends an
 * entry and connects the task's signals to it; from then on the handlers write its progress, speed
 * and final state, while setDownloadState() finds entries by their task. stopDownload() and
 * retryDownload() act on the entry they are given.
 */
#include "platforms/DownloadList.h"

#include "tasks/Task.h"

#include <QCoreApplication>

#include <algorithm>

namespace Quorvale {

namespace {
constexpr qsizetype maximumEntries = 100;
}

QList<std::shared_ptr<DownloadEntry>>& downloadEntries()
{
    return DownloadList::get()->entries();
}

bool downloadQueuePaused()
{
    return DownloadList::get()->queuePaused();
}

void registerDownload(QObject* task, QString name, std::function<void()> retry)
{
    auto entry = std::make_shared<DownloadEntry>();
    entry->name = std::move(name);
    entry->state = QStringLiteral("Downloading");
    entry->task = task;
    entry->retry = std::move(retry);
    entry->timer.start();

    auto& entries = downloadEntries();
    entries.append(entry);
    // The 101st entry pushes out the oldest, whatever its state. Connected handlers still share
    // that entry, so late signals write to a live object.
    if (entries.size() > maximumEntries)
        entries.removeFirst();

    if (!task)
        return;
    // The handlers live on the GUI thread and keep the entry alive while the task has them.
    QObject* context = QCoreApplication::instance() ? static_cast<QObject*>(QCoreApplication::instance()) : task;
    if (auto* job = qobject_cast<Task*>(task)) {
        QObject::connect(job, &Task::progress, context, [entry](qint64 current, qint64 total) {
            entry->current = current;
            entry->total = total;
            if (entry->timer.elapsed() > DownloadList::get()->speedSampleMs()) {
                // With 300000 new bytes in 600 ms the speed is 300000 * 1000 / 600 = 500000 bytes
                // per second. The lower bounds avoid a division by zero and a negative speed when
                // the count falls back.
                const qint64 elapsed = std::max<qint64>(1, entry->timer.restart());
                entry->speed = double(std::max<qint64>(0, current - entry->lastBytes)) * 1000.0 / double(elapsed);
                entry->lastBytes = current;
            }
        });
        QObject::connect(job, &Task::succeeded, context, [entry] {
            entry->state = QStringLiteral("Complete");
            entry->speed = 0;
        });
        QObject::connect(job, &Task::failed, context, [entry](const QString& reason) {
            entry->state = QStringLiteral("Failed");
            entry->error = reason;
            entry->speed = 0;
        });
        QObject::connect(job, &Task::aborted, context, [entry] {
            entry->state = QStringLiteral("Stopped");
            entry->speed = 0;
        });
    }
    // A task destroyed without a final signal would leave its entry running forever; a state
    // already final is kept.
    QObject::connect(task, &QObject::destroyed, context, [entry] {
        if (entry->state == QLatin1String("Downloading") || entry->state == QLatin1String("Queued"))
            entry->state = QStringLiteral("Stopped");
    });
}

void setDownloadState(const QObject* task, const QString& state)
{
    for (const auto& entry : std::as_const(downloadEntries())) {
        // Entries whose task is gone are skipped, otherwise a null argument would match them.
        if (entry->task && entry->task.data() == task)
            entry->state = state;
    }
}

void stopDownload(const DownloadEntry& entry)
{
    // The cast gives null for a destroyed task and for an object that is no Task.
    auto* job = qobject_cast<Task*>(entry.task.data());
    if (job && job->canAbort())
        job->abort();
}

bool retryDownload(const DownloadEntry& entry)
{
    if ((entry.state != QLatin1String("Failed") && entry.state != QLatin1String("Stopped")) || !entry.retry)
        return false;
    entry.retry();
    return true;
}

}  // namespace Quorvale
