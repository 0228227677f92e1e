/*
 * Turns a frame time log in CSV form into average and one percent low frame rates. The first line
 * with a frametime_ms cell fixes the column, and the lines after it supply the samples. Sorting
 * then puts the slowest frames at the end, where the low rate is taken from.
 */
#include "quorvale/features/FrameTimes.h"

#include <QList>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace Quorvale {

FrameTimeStats parseFrameTimes(const QString& csvText)
{
    const QStringList lines = csvText.split(QLatin1Char('\n'));
    if (lines.isEmpty())
        return {};
    const QLocale c = QLocale::c();
    QList<double> samples;
    qsizetype column = -1;
    for (const QString& rawLine : lines) {
        const QStringList cells = rawLine.trimmed().split(QLatin1Char(','));
        if (column < 0) {
            for (qsizetype i = 0; i < cells.size(); ++i) {
                if (cells.at(i).trimmed() == QLatin1String("frametime_ms")) {
                    column = i;
                    break;
                }
            }
            continue;
        }
        if (column >= cells.size())
            continue;
        bool ok = false;
        const double value = c.toDouble(cells.at(column).trimmed(), &ok);
        if (ok && std::isfinite(value) && value > 0 && value < 60000)
            samples.append(value);
    }
    const qsizetype n = samples.size();
    // Below 100 samples one percent is less than a whole frame, so default-constructed stats come
    // back instead.
    if (n < 100)
        return {};
    std::sort(samples.begin(), samples.end());
    double sum = 0;
    for (double value : samples)
        sum += value;
    // One percent rounded up, counted in whole numbers so 300 gives 3.
    const qsizetype k = std::max<qsizetype>(1, (n + 99) / 100);
    double slow = 0;
    for (qsizetype i = n - k; i < n; ++i)
        slow += samples.at(i);
    FrameTimeStats stats;
    stats.sampleCount = int(n);
    stats.averageFps = double(n) * 1000.0 / sum;
    // Both rates are frames over time, not a mean of rates: 99 frames of 10 ms and one of 50 ms
    // give 100000 / 1040, about 96 fps, and a low of 1000 / 50 = 20 fps.
    stats.onePercentLowFps = double(k) * 1000.0 / slow;
    stats.durationSeconds = sum / 1000.0;
    stats.valid = true;
    return stats;
}

}  // namespace Quorvale
