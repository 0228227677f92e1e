/*
 * Declares the platform side of pack creation as overrides of an abstract-facing registry, naming
 * results only as InstanceTask or Task::Ptr. Code that includes this header therefore does not
 * pull in the headers of the platform tasks.
 */
#pragma once

#include "instances/ModpackCreationRegistry.h"

// The CurseForge, Modrinth and Technic pack creation the instance import
// hands extracted packs to. The application installs one.
class ModpackRegistry : public ModpackCreationRegistry {
public:
    InstanceTask* makeFlameCreationTask(const QString& stagingPath, SettingsObject* globalSettings, QWidget* parent,
                                        bool trusted, const QString& packId, const QString& versionId,
                                        const QString& overrideId) override;
    InstanceTask* makeModrinthCreationTask(const QString& stagingPath, bool trusted, SettingsObject* globalSettings,
                                           QWidget* parent, const QString& packId, const QString& versionId,
                                           const QString& overrideId) override;
    // Takes no parent widget, trust flag or pack ids, in contrast to the two methods above.
    Task::Ptr makeTechnicTask(SettingsObject* globalSettings, const QString& instanceName, const QString& iconKey,
                              const QString& stagingPath, const QString& minecraftVersion, bool isSolder) override;
};
