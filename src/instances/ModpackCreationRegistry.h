#pragma once

#include "core/Installable.h"
#include "tasks/Task.h"

#include <QString>

class InstanceTask;
class QWidget;
class SettingsObject;

// How the instance import reaches the pack creation of the modpack layer, which
// sits above this one and installs its own registry. Without one, nothing is
// registered: an import of such a pack fails with a clear text.
class ModpackCreationRegistry : public Installable<ModpackCreationRegistry> {
public:
    virtual ~ModpackCreationRegistry();

    // A new CurseForge creation task on an extracted pack, or null.
    virtual InstanceTask* makeFlameCreationTask(const QString& stagingPath, SettingsObject* globalSettings,
                                                QWidget* parent, bool trusted, const QString& packId,
                                                const QString& versionId, const QString& overrideId);
    // A new Modrinth creation task on an extracted pack, or null.
    virtual InstanceTask* makeModrinthCreationTask(const QString& stagingPath, bool trusted,
                                                   SettingsObject* globalSettings, QWidget* parent,
                                                   const QString& packId, const QString& versionId,
                                                   const QString& overrideId);
    // A task that runs the Technic pack processor on the pack unpacked in the
    // staging folder's "minecraft" folder, or null.
    virtual Task::Ptr makeTechnicTask(SettingsObject* globalSettings, const QString& instanceName,
                                      const QString& iconKey, const QString& stagingPath,
                                      const QString& minecraftVersion, bool isSolder);
};
