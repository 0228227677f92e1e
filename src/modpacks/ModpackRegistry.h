#pragma once

#include "instances/ModpackCreationRegistry.h"

// The CurseForge and Modrinth pack creation the instance import hands
// extracted packs to. The application installs one.
class ModpackRegistry : public ModpackCreationRegistry {
public:
    InstanceTask* makeFlameCreationTask(const QString& stagingPath, SettingsObject* globalSettings, QWidget* parent,
                                        bool trusted, const QString& packId, const QString& versionId,
                                        const QString& overrideId) override;
    InstanceTask* makeModrinthCreationTask(const QString& stagingPath, bool trusted, SettingsObject* globalSettings,
                                           QWidget* parent, const QString& packId, const QString& versionId,
                                           const QString& overrideId) override;
};
