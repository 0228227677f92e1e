#pragma once

#include <QProgressBar>
#include <QtGlobal>

#include <limits>
#include <utility>

// A task's 64-bit progress as a progress bar's 32-bit value and maximum: a
// larger total is halved, with its progress, until both fit.
inline std::pair<int, int> fitProgressToBar(qint64 current, qint64 total)
{
    while (total > std::numeric_limits<int>::max() || current > std::numeric_limits<int>::max()) {
        total >>= 1;
        current >>= 1;
    }
    return { int(current), int(total) };
}

// Sets a bar's value to be painted with the rest of its window. QProgressBar
// repaints at once (painting and flushing the window) whenever its figure
// changes, which a task reporting many times a turn makes far too often.
inline void setBarValueLater(QProgressBar* bar, int value)
{
    if (bar->value() == value)
        return;
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(true);
}

// Sets a bar's range to be painted with the rest of its window. A range that
// leaves the value outside resets the bar, and QProgressBar::reset repaints
// at once, which a step row's first report (a busy bar) did for every file.
inline void setBarRangeLater(QProgressBar* bar, int minimum, int maximum)
{
    if (bar->minimum() == minimum && bar->maximum() == maximum)
        return;
    bar->setUpdatesEnabled(false);
    bar->setRange(minimum, maximum);
    bar->setUpdatesEnabled(true);
}
