#pragma once

#include "instances/ModpackCreationRegistry.h"

// The pack creation this layer offers the instance import. The application
// installs one at start-up.
class ModpackCreation : public ModpackCreationRegistry {
public:
    Task::Ptr makeTechnicTask(SettingsObject* globalSettings, const QString& instanceName, const QString& iconKey,
                              const QString& stagingPath, const QString& minecraftVersion, bool isSolder) override;
};
