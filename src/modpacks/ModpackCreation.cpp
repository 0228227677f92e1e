/*
 * Creates the Technic processing task for the instance import, passing the arguments on unchanged.
 * The task is returned without being started, so running it is up to the caller.
 */
#include "modpacks/ModpackCreation.h"

#include "modpacks/technic/TechnicProcessTask.h"

Task::Ptr ModpackCreation::makeTechnicTask(SettingsObject* globalSettings, const QString& instanceName,
                                           const QString& iconKey, const QString& stagingPath,
                                           const QString& minecraftVersion, bool isSolder)
{
    return Task::Ptr(new Technic::TechnicProcessTask(globalSettings, instanceName, iconKey, stagingPath,
                                                     minecraftVersion, isSolder));
}
