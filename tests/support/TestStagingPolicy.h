#pragma once

// The instance staging's policy for tests: commit attempts a millisecond
// apart and, when set, the test's own check of the staged folder.
// Header-only; tests that include it link quorvale_instances.

#include "instances/StagingPolicy.h"

#include <functional>

class TestStagingPolicy : public StagingPolicy {
public:
    std::function<QString(const QString& stagedFolder)> validator;
    int stepMs = 1;

    QString validate(const QString& stagedFolder) const override { return validator ? validator(stagedFolder) : QString(); }
    int backoffStepMs() const override { return stepMs; }
};
