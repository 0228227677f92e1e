#include "modpacks/ModpackRegistry.h"

#include "modpacks/modrinth/ModrinthCreationTask.h"

InstanceTask* ModpackRegistry::makeFlameCreationTask(const QString&, SettingsObject*, QWidget*, bool,
                                                     const QString&, const QString&, const QString&)
{
    return nullptr;
}

InstanceTask* ModpackRegistry::makeModrinthCreationTask(const QString& stagingPath, bool trusted,
                                                        SettingsObject* globalSettings, QWidget* parent,
                                                        const QString& packId, const QString& versionId,
                                                        const QString& overrideId)
{
    return new ModrinthCreationTask(stagingPath, trusted, globalSettings, parent, packId, versionId, overrideId);
}
