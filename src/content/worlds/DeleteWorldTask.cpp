/*
 * Hands World::destroy() to a job that holds just a copy of the path, then turns its bool into
 * success or failure of the task. The list loses its row after a successful destroy, so a world
 * that could not be removed stays listed.
 */
#include "content/worlds/DeleteWorldTask.h"

#include "content/worlds/World.h"
#include "content/worlds/WorldList.h"
#include "content/worlds/WorldTask.h"

DeleteWorldTask::DeleteWorldTask(WorldList* list, const QFileInfo& world, const QString& worldName)
    : Task(true), m_list(list), m_world(world.absoluteFilePath()), m_worldName(worldName)
{
}

void DeleteWorldTask::executeTask()
{
    setStatus(QCoreApplication::translate("Task", "Deleting world..."));
    setDetails(m_worldName);
    setProgress(0, 0);
    const QString path = m_world.absoluteFilePath();
    WorldTaskDetail::runThenReport<bool>(
        this, [path] { return World(QFileInfo(path)).destroy(); },
        [this, path](bool ok) {
            if (!ok) {
                emitFailed(QCoreApplication::translate("Task", "Failed to delete world."));
                return;
            }
            // A list destroyed meanwhile reads as null here, and the deletion still counts as
            // done.
            if (m_list)
                m_list->removeWorldRow(QFileInfo(path));
            setProgress(1, 1);
            emitSucceeded();
        });
}
