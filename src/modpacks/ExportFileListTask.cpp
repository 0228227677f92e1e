/*
 * Walks a folder on the worker pool and hands the kept files back to the task's thread.
 * executeTask starts the walk and watches its future; the finished handler turns the outcome into
 * success for a list, failure for no value and an abort for a cancelled future.
 */
#include "modpacks/ExportFileListTask.h"

#include "core/archives/ArchiveReader.h"
#include "core/archives/ModdedJar.h"
#include "core/WorkerPool.h"

#include <QDir>
#include <QPromise>
#include <QtConcurrent>

namespace Modpacks {

ExportFileListTask::ExportFileListTask(QString gameRoot, Filter filter)
    : m_gameRoot(std::move(gameRoot)), m_filter(std::move(filter))
{
    setAbortable(true);
}

void ExportFileListTask::executeTask()
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, [this] {
        // Checked first, because a cancelled future may hold no result for result() to return.
        if (m_walk.isCanceled()) {
            emitAborted();
            return;
        }
        std::optional<QFileInfoList> files = m_walk.result();
        if (!files) {
            emitFailed(tr("Could not search for files"));
            return;
        }
        m_files = std::move(*files);
        emitSucceeded();
    });
    m_walk = QtConcurrent::run(workerPool(), [root = m_gameRoot, filter = m_filter](QPromise<std::optional<QFileInfoList>>& promise) {
        const auto cancelled = [&promise] { return promise.isCanceled(); };
        QFileInfoList files;
        if (!VRKZip::collectFileListRecursively(root, QString(), &files, filter, cancelled)) {
            promise.addResult(std::nullopt);
            return;
        }
        // A file whose link leads out of the game folder is not the instance's to publish.
        const QString inside = QDir(root).absolutePath();
        files.removeIf([&](const QFileInfo& file) { return !VRKZip::isStrictlyInside(inside, file.absoluteFilePath()); });
        promise.addResult(std::move(files));
    });
    m_watcher.setFuture(m_walk);
}

// Only requests the stop: the walk polls the flag, and emitAborted follows from the finished
// handler. Returns false once the walk is over.
bool ExportFileListTask::abort()
{
    if (!m_walk.isRunning() && m_walk.isFinished())
        return false;
    m_walk.cancel();
    return true;
}

}  // namespace Modpacks
