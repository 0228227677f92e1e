#pragma once

#include "game/launch/LaunchStep.h"

// Builds "minecraft.jar" in the "bin" folder from the instance's jar mods laid
// over the game's main jar; removes it when the launch ends.
class ModMinecraftJar : public LaunchStep {
    Q_OBJECT
public:
    explicit ModMinecraftJar(LaunchTask* parent) : LaunchStep(parent) {}
    bool canAbort() const override { return false; }
    void finalize() override;

protected:
    void executeTask() override;

private:
    QString moddedJarPath() const;
    bool deleteModdedJar();
};
