#pragma once

#include "launch/WorkerStep.h"

// Builds "minecraft.jar" in the "bin" folder from the instance's jar mods laid
// over the game's main jar, on a worker; removes it when the launch ends.
class ModMinecraftJar : public WorkerStep {
    Q_OBJECT
public:
    explicit ModMinecraftJar(LaunchTask* parent) : WorkerStep(parent) {}
    void finalize() override;

protected:
    void executeTask() override;

private:
    QString moddedJarPath() const;
    bool deleteModdedJar();
};
