#include "modpacks/ModpackRegistry.h"

#include "modpacks/flame/FlameCreationTask.h"
#include "modpacks/modrinth/ModrinthCreationTask.h"

InstanceTask* ModpackRegistry::makeFlameCreationTask(const QString& stagingPath, SettingsObject* globalSettings,
                                                     QWidget* parent, bool trusted, const QString& packId,
                                                     const QString& versionId, const QString& overrideId)
{
    return new FlameCreationTask(stagingPath, globalSettings, parent, trusted, packId, versionId, overrideId);
}

InstanceTask* ModpackRegistry::makeModrinthCreationTask(const QString& stagingPath, bool trusted,
                                                        SettingsObject* globalSettings, QWidget* parent,
                                                        const QString& packId, const QString& versionId,
                                                        const QString& overrideId)
{
    return new ModrinthCreationTask(stagingPath, trusted, globalSettings, parent, packId, versionId, overrideId);
}
