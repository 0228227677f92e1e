/*
 * Clears the files of an overridden version before an update goes on, handing control to exactly
 * one of two callbacks while the task still runs.
 */
#include "modpacks/ReplaceOldFiles.h"

#include "core/RunOnWorker.h"
#include "instances/InstanceTask.h"
#include "modpacks/PackPaths.h"

#include <QCoreApplication>
#include <QDebug>

namespace Modpacks {

void replaceOldFiles(InstanceTask* task, const QString& gameRoot, std::function<void(const QString&)> fail,
                     std::function<void()> next)
{
    if (!task->shouldOverride()) {
        next();
        return;
    }
    // Set before the worker starts, since an abort halfway would leave the old version partly
    // removed.
    task->setAbortable(false);
    task->setStatus(QCoreApplication::translate("Modpacks", "Removing old conflicting files..."));
    qDebug() << "Removing old files";
    // Hundreds of files of the old version go: on a worker.
    runOnWorker(
        task, [root = gameRoot, files = task->filesToRemove()] { return removeFilesInside(root, files); },
        [fail = std::move(fail), next = std::move(next)](bool removed) {
            // Paths skipped as outside gameRoot do not count as failures here.
            if (!removed) {
                fail(QCoreApplication::translate("Modpacks", "Failed to remove old conflicting files."));
                return;
            }
            next();
        });
}

}  // namespace Modpacks
