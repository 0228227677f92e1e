/*
 * Runs the deletion on the worker pool and reports the outcome through a future watcher, whose
 * handler ends the task as succeeded or failed.
 */
#include "core/DeletePathTask.h"

#include "core/FileSystem.h"
#include "core/WorkerPool.h"

#include <QtConcurrent>

DeletePathTask::DeletePathTask(QStringList paths) : m_paths(std::move(paths)) {}

void DeletePathTask::executeTask()
{
    setStatus(tr("Deleting files..."));
    // Connected before the future is set, so that even a very quick deletion has its finish
    // noticed.
    connect(&m_watcher, &QFutureWatcher<QStringList>::finished, this, [this] {
        const QStringList left = m_watcher.result();
        if (left.isEmpty())
            emitSucceeded();
        else
            emitFailed(tr("Could not delete %1 completely").arg(left.join(QStringLiteral(", "))));
    });
    // The worker holds its own copy of the paths: it may outlive the task.
    m_watcher.setFuture(QtConcurrent::run(workerPool(), [paths = m_paths] {
        QStringList left;
        for (const QString& path : paths) {
            // A failure does not stop the loop; the remaining paths are still tried.
            if (!FS::deletePath(path))
                left << path;
        }
        return left;
    }));
}
