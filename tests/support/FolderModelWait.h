#pragma once

// Waiting for a content folder model: one scan, or a scan and every parse it started.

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

}  // namespace FolderModelWait
