/*
 * Builds the task that installs a pack for each of three platforms, so that callers need only the
 * ModpackCreationRegistry interface. The methods keep no state and start nothing: each call makes
 * a new task from its arguments, and the caller decides when it runs.
 */
#include "modpacks/ModpackRegistry.h"

#include "modpacks/flame/FlameCreationTask.h"
#include "modpacks/modrinth/ModrinthCreationTask.h"
#include "modpacks/technic/TechnicProcessTask.h"

// The task comes back as a plain pointer from new, so the caller has to take ownership of it.
InstanceTask* ModpackRegistry::makeFlameCreationTask(const QString& stagingPath, SettingsObject* globalSettings,
                                                     QWidget* parent, bool trusted, const QString& packId,
                                                     const QString& versionId, const QString& overrideId)
{
    return new FlameCreationTask(stagingPath, globalSettings, parent, trusted, packId, versionId, overrideId);
}

// trusted comes before the settings and the parent here, while the Flame method takes it after
// them.
InstanceTask* ModpackRegistry::makeModrinthCreationTask(const QString& stagingPath, bool trusted,
                                                        SettingsObject* globalSettings, QWidget* parent,
                                                        const QString& packId, const QString& versionId,
                                                        const QString& overrideId)
{
    return new ModrinthCreationTask(stagingPath, trusted, globalSettings, parent, packId, versionId, overrideId);
}

// Unlike the other two, this task is already held by a Task::Ptr, so the caller must not wrap or
// delete it.
Task::Ptr ModpackRegistry::makeTechnicTask(SettingsObject* globalSettings, const QString& instanceName,
                                           const QString& iconKey, const QString& stagingPath,
                                           const QString& minecraftVersion, bool isSolder)
{
    return Task::Ptr(new Technic::TechnicProcessTask(globalSettings, instanceName, iconKey, stagingPath,
                                                     minecraftVersion, isSolder));
}
