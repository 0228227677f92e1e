#pragma once

#include "game/launch/LaunchStep.h"

// Rebuilds the name-based asset folder an index asks for; never fails.
class ReconstructAssets : public LaunchStep {
    Q_OBJECT
public:
    explicit ReconstructAssets(LaunchTask* parent) : LaunchStep(parent) {}
    bool canAbort() const override { return false; }

protected:
    void executeTask() override;
};
