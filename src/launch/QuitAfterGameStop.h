#pragma once

#include "launch/LaunchStep.h"

// Asks the program to end once every step before it has succeeded, then
// succeeds: the program ends when the launch has recorded its end.
class QuitAfterGameStop : public LaunchStep {
    Q_OBJECT
public:
    explicit QuitAfterGameStop(LaunchTask* parent) : LaunchStep(parent) {}

    bool canAbort() const override { return false; }

protected:
    void executeTask() override;
};
