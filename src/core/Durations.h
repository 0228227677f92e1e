#pragma once

// Time spans as texts for the user interface.

#include <QString>
#include <QtGlobal>

// Play time: "1d 2h 3min", "2h 3min" or "3min 4s". With noDays the hours are not
// folded into days ("26h 3min").
QString formatDuration(qint64 seconds, bool noDays);

// Compact remaining time such as " 1 h   2 m   5 s"; milliseconds are shown with a
// positive precision, or when they are all there is.
QString humanReadableDuration(double seconds, int precision = 0);
