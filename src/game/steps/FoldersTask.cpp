/*
 * Accepts an existing game folder or creates it along with missing parents, and fails if neither
 * works.
 */
#include "game/steps/FoldersTask.h"

#include "game/MinecraftInstance.h"

#include <QDir>

void FoldersTask::executeTask()
{
    const QString gameRoot = m_instance->gameRoot();
    if (QDir(gameRoot).exists() || QDir().mkpath(gameRoot)) {
        emitSucceeded();
        return;
    }
    emitFailed(tr("Failed to create folder for Minecraft binaries."));
}
