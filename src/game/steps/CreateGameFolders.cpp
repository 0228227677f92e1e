/*
 * Creates the game folder and the resource pack folder inside it, in that order.
 */
#include "game/steps/CreateGameFolders.h"

#include "core/FileSystem.h"
#include "launch/LaunchTask.h"
#include "instances/BaseInstance.h"

void CreateGameFolders::executeTask()
{
    const QString gameRoot = m_parent->instance()->gameRoot();
    if (!FS::ensureFolderPathExists(gameRoot)) {
        emit logLine(QStringLiteral("Couldn't create the main game folder"), MessageLevel::Error);
        emitFailed(tr("Couldn't create the main game folder"));
        return;
    }
    // Failure here is logged but does not fail the step, unlike failure to create the game folder
    // itself.
    if (!FS::ensureFolderPathExists(FS::combinePath(gameRoot, QStringLiteral("server-resource-packs"))))
        emit logLine(QStringLiteral("Couldn't create the 'server-resource-packs' folder"), MessageLevel::Error);
    emitSucceeded();
}
