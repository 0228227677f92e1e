#pragma once

#include "launch/LaunchStep.h"

// Ends the program once every step before it has succeeded. Never ends itself.
class QuitAfterGameStop : public LaunchStep {
    Q_OBJECT
public:
    explicit QuitAfterGameStop(LaunchTask* parent) : LaunchStep(parent) {}

    bool canAbort() const override { return false; }

protected:
    void executeTask() override;
};
