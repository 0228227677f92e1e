#pragma once

#include "launch/LaunchStep.h"

class MinecraftInstance;

// An offline launch of a signed-in account downloads nothing: every library
// file must already be on disk.
class EnsureOfflineLibraries : public LaunchStep {
    Q_OBJECT
public:
    EnsureOfflineLibraries(LaunchTask* parent, MinecraftInstance* instance) : LaunchStep(parent), m_instance(instance) {}
    bool canAbort() const override { return false; }

protected:
    void executeTask() override;

private:
    MinecraftInstance* m_instance;
};
