#include "instances/InstanceServices.h"

#include "core/FileSystem.h"

SettingsObject* InstanceServices::settings()
{
    return nullptr;
}

SettingsObject* InstanceServices::playTimeSettings()
{
    return nullptr;
}

IconList* InstanceServices::icons()
{
    return nullptr;
}

bool InstanceServices::trash(const QString& path, QString* pathInTrash)
{
    return FS::trash(path, pathInTrash);
}

Task::Ptr InstanceServices::createLoadAndCheckTask(BaseInstance*)
{
    return {};
}

InstanceList* InstanceServices::instanceList()
{
    return nullptr;
}
