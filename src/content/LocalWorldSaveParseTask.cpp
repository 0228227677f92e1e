/*
 * Runs the world check on the item and reports through finish.
 */
#include "content/LocalWorldSaveParseTask.h"

#include "content/WorldSave.h"
#include "content/WorldSaveUtils.h"

void LocalWorldSaveParseTask::executeTask()
{
    finish(WorldSaveUtils::process(*m_item), QStringLiteral("this is not a world"));
}
