#pragma once

#include "launch/LaunchStep.h"

// Holds the recorded Java to the majors the game declares compatible, and
// warns about a 32-bit Java given more memory than it can address.
class VerifyJavaInstall : public LaunchStep {
    Q_OBJECT
public:
    explicit VerifyJavaInstall(LaunchTask* parent) : LaunchStep(parent) {}
    bool canAbort() const override { return false; }

protected:
    void executeTask() override;
};
