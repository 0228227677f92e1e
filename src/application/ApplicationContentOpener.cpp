#include "application/ApplicationContentOpener.h"

#include "tools/SnapshotTools.h"

bool ApplicationContentOpener::backupInstance(QWidget* parent, MinecraftInstance* instance)
{
    return Quorvale::backupInstance(parent, instance);
}
