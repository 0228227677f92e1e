/*
 * Provides the fallbacks for a program that installs no services: the getters and the load task
 * are null, and trashing goes through FS.
 */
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

// The lambda calls the virtual trash(), so an installed override is used; this object must outlive
// the task.
shared_qobject_ptr<TrashTask> InstanceServices::makeTrashTask(QList<TrashTask::Request> requests)
{
    return makeShared<TrashTask>(std::move(requests),
                                 [this](const QString& path, QString* pathInTrash) { return trash(path, pathInTrash); });
}

Task::Ptr InstanceServices::createLoadAndCheckTask(BaseInstance*)
{
    return {};
}

InstanceList* InstanceServices::instanceList()
{
    return nullptr;
}
