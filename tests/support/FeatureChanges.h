#pragma once

// Waits out the feature store changes asked to run later (updateFeaturesLater)
// and delivers their answers, for tests that look at a store right after an
// action that changes it. Header-only.

#include "instances/FeatureStore.h"

#include <QCoreApplication>
#include <QTest>

inline bool settleFeatureChanges()
{
    const bool settled = QTest::qWaitFor([] { return !featureUpdatesPending(); });
    // The answers were posted before the changes counted as done.
    QCoreApplication::sendPostedEvents();
    return settled;
}
