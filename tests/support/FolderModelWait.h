#pragma once

// Waiting for a content folder model: one scan, a scan and every parse it
// started, one install or one deletion.

#include "content/ResourceFolderModel.h"

#include <QSignalSpy>

namespace FolderModelWait {

inline bool scan(ResourceFolderModel& model)
{
    QSignalSpy finished(&model, &ResourceFolderModel::updateFinished);
    model.update();
    return finished.wait(10000);
}

inline bool settle(ResourceFolderModel& model)
{
    if (!scan(model))
        return false;
    QSignalSpy parsed(&model, &ResourceFolderModel::parseFinished);
    while (model.hasOutstandingParseTasks())
        if (!parsed.wait(10000))
            return false;
    return true;
}

// Waits for a started task; true when it succeeded. A null task did not start.
inline bool succeeded(const Task::Ptr& task, int timeoutMs = 20000)
{
    if (!task)
        return false;
    if (!task->isFinished()) {
        QSignalSpy finished(task.get(), &Task::finished);
        if (!finished.wait(timeoutMs))
            return false;
    }
    return task->wasSuccessful();
}

// Starts an install and waits for its copy; true when it landed.
inline bool installed(ResourceFolderModel& model, const QString& path)
{
    return succeeded(model.installResource(path));
}

// Starts moving the items to the trash and waits for it; true when every file is gone.
inline bool deleted(ResourceFolderModel& model, const QModelIndexList& indexes)
{
    return succeeded(model.deleteResources(indexes));
}

}  // namespace FolderModelWait
