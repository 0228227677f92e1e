/*
 * Hands the backup request to the snapshot tool together with the shared shell services, moving
 * the callback along.
 */
#include "application/ApplicationContentOpener.h"

#include "shell/ShellServices.h"
#include "tools/SnapshotTools.h"

void ApplicationContentOpener::backupInstance(QWidget* parent, MinecraftInstance* instance, std::function<void(bool)> done)
{
    Quorvale::backupInstance(Quorvale::ShellServices::get(), parent, instance, std::move(done));
}
