#pragma once

#include "launch/WorkerStep.h"

// Rebuilds the name-based asset folder an index asks for, on a worker; never fails.
class ReconstructAssets : public WorkerStep {
    Q_OBJECT
public:
    explicit ReconstructAssets(LaunchTask* parent) : WorkerStep(parent) {}

protected:
    void executeTask() override;
};
