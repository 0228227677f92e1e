#pragma once

#include "launch/LaunchStep.h"

class MinecraftInstance;

// Checks that the configured Java heap fits into the free memory, or that
// the user accepts the risk.
class EnsureAvailableMemory : public LaunchStep {
    Q_OBJECT
public:
    EnsureAvailableMemory(LaunchTask* parent, MinecraftInstance* instance) : LaunchStep(parent), m_instance(instance) {}
    bool canAbort() const override { return false; }

protected:
    void executeTask() override;

private:
    MinecraftInstance* m_instance;
};
