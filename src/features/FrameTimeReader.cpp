/*
 * Finds the frametime_ms column in the first line that names it, takes at most one sample from
 * each later line and summarises them on request. Lines before that header and cells without a
 * usable number are skipped.
 */
#include "features/FrameTimeReader.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace Quorvale {

void FrameTimeReader::addLine(QStringView line)
{
    const QList<QStringView> cells = line.trimmed().split(QLatin1Char(','));
    if (m_column < 0) {
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (cells.at(i).trimmed() == QLatin1String("frametime_ms")) {
                m_column = i;
                break;
            }
        }
        return;
    }
    if (m_column >= cells.size())
        return;
    bool ok = false;
    // The C locale reads a decimal point whatever the user's language is.
    const double value = QLocale::c().toDouble(cells.at(m_column).trimmed(), &ok);
    if (ok && std::isfinite(value) && value > 0 && value < 60000)
        m_samples.append(value);
}

FrameTimeStats FrameTimeReader::result() const
{
    const qsizetype n = m_samples.size();
    if (n < 100)
        return {};
    QList<double> samples = m_samples;
    // Ascending order puts the slowest frames last, where the loop over k sums them.
    std::sort(samples.begin(), samples.end());
    double sum = 0;
    for (double value : std::as_const(samples))
        sum += value;
    // One percent rounded up, counted in whole numbers so 300 gives 3.
    const qsizetype k = std::max<qsizetype>(1, (n + 99) / 100);
    double slow = 0;
    for (qsizetype i = n - k; i < n; ++i)
        slow += samples.at(i);
    FrameTimeStats stats;
    stats.sampleCount = int(n);
    // Frames over total time: 99 frames of 10 ms and one of 50 ms sum to 1040 ms, about 96.2 fps,
    // while the one percent low is 1000 / 50 = 20 fps.
    stats.averageFps = double(n) * 1000.0 / sum;
    stats.onePercentLowFps = double(k) * 1000.0 / slow;
    stats.durationSeconds = sum / 1000.0;
    stats.valid = true;
    return stats;
}

}  // namespace Quorvale
