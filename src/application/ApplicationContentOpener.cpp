#include "application/ApplicationContentOpener.h"

#include "shell/ShellServices.h"
#include "tools/SnapshotTools.h"

bool ApplicationContentOpener::backupInstance(QWidget* parent, MinecraftInstance* instance)
{
    return Quorvale::backupInstance(Quorvale::ShellServices::get(), parent, instance);
}
