#include "instances/ModpackCreationRegistry.h"

ModpackCreationRegistry::~ModpackCreationRegistry() = default;

InstanceTask* ModpackCreationRegistry::makeFlameCreationTask(const QString&, SettingsObject*, QWidget*, bool,
                                                             const QString&, const QString&, const QString&)
{
    return nullptr;
}

InstanceTask* ModpackCreationRegistry::makeModrinthCreationTask(const QString&, bool, SettingsObject*, QWidget*,
                                                                const QString&, const QString&, const QString&)
{
    return nullptr;
}

Task::Ptr ModpackCreationRegistry::makeTechnicTask(SettingsObject*, const QString&, const QString&, const QString&,
                                                   const QString&, bool)
{
    return {};
}
