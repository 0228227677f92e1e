#pragma once

#include "core/Installable.h"

#include <QString>

// What the instance staging asks before and while it commits a staged
// instance: the check of the staged folder (the launch layer's game-version
// pin, installed by the application; by default every folder passes) and the
// unit of the waits between blocked commit attempts (tests shorten it).
class StagingPolicy : public Installable<StagingPolicy> {
public:
    static constexpr int defaultBackoffStepMs = 500;

    virtual ~StagingPolicy() = default;

    // The reason the staged folder must not be committed; empty when it may.
    virtual QString validate(const QString& stagedFolder) const
    {
        Q_UNUSED(stagedFolder);
        return {};
    }
    // One unit of the back-off series, in milliseconds.
    virtual int backoffStepMs() const { return defaultBackoffStepMs; }
};
