#pragma once

#include "instances/InstanceTask.h"
#include "meta/BaseVersion.h"

#include <memory>

class MinecraftInstance;

// Creates a new game instance from a game version and a mod loader, in the
// staging folder its staging hands it. Only the pinned game version with the
// Fabric loader is accepted.
class VanillaCreationTask : public InstanceTask {
    Q_OBJECT
public:
    VanillaCreationTask(BaseVersion::Ptr version, QString loader, BaseVersion::Ptr loaderVersion);
    ~VanillaCreationTask() override;

protected:
    void executeTask() override;

private:
    BaseVersion::Ptr m_version;
    QString m_loader;
    BaseVersion::Ptr m_loaderVersion;
    std::unique_ptr<MinecraftInstance> m_instance;
};
