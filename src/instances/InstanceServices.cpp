#include "instances/InstanceServices.h"

#include "core/FileSystem.h"

namespace {
InstanceServices* g_installed = nullptr;
}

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

InstanceServices* InstanceServices::get()
{
    static InstanceServices defaults;
    return g_installed ? g_installed : &defaults;
}

void InstanceServices::install(InstanceServices* services)
{
    g_installed = services;
}
