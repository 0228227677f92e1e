#pragma once

#include <QString>

namespace Quorvale {

// The summary of one frame-time capture; every number is 0 when not valid.
struct FrameTimeStats {
    int sampleCount = 0;
    double averageFps = 0;
    double onePercentLowFps = 0;
    double durationSeconds = 0;
    bool valid = false;
};

// Reads the "frametime_ms" column of a CSV capture (milliseconds per frame);
// valid with at least 100 usable samples. Never fails.
FrameTimeStats parseFrameTimes(const QString& csvText);

}  // namespace Quorvale
