#include "application/ApplicationContentOpener.h"

#include "quorvale/tools/SnapshotTools.h"

bool ApplicationContentOpener::backupInstance(QWidget* parent, MinecraftInstance* instance)
{
    return Quorvale::backupInstance(parent, instance);
}
