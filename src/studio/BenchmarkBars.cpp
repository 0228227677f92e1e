/*
 * Turns the text of a benchmark file into entries, and entries into chart geometry and a text
 * summary. The chart, its minimum width and the summary each take the same tail of the list, at
 * most kShownBars entries, so they must agree on that count. The width calculation is the inverse
 * of the slot layout in benchmarkBars, and a change to the margins or gaps there has to be made in
 * both.
 */
#include "studio/BenchmarkBars.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace Quorvale::Studio {

namespace {

constexpr int kShownBars = 12;

}  // namespace

QList<BenchmarkEntry> parseBenchmarks(const QString& text)
{
    static const QString average = QStringLiteral("Average FPS: ");
    QList<BenchmarkEntry> entries;
    QString name;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.startsWith(average)) {
            bool ok = false;
            // The C locale reads 143.5 with a point whatever the user's language; a value that
            // does not parse is dropped.
            const double value = QLocale::c().toDouble(QStringView(line).mid(average.size()).trimmed(), &ok);
            if (ok)
                entries.append({ name, value });
        } else if (line.endsWith(QLatin1String(".csv"))) {
            // The name stays in force until the next one, so several averages can share it.
            name = line;
        }
    }
    return entries;
}

QList<BenchmarkBar> benchmarkBars(const QList<BenchmarkEntry>& entries, const QSizeF& size)
{
    QList<BenchmarkBar> bars;
    if (entries.isEmpty())
        return bars;
    // Starting at 1.0 keeps the division below away from zero when all averages are 0.
    double maximum = 1.0;
    for (const BenchmarkEntry& entry : entries)
        maximum = std::max(maximum, entry.averageFps);
    const qsizetype shown = std::min<qsizetype>(entries.size(), kShownBars);
    const double w = size.width();
    const double h = size.height();
    // With a 400 by 260 chart and 12 bars a slot is 360 / 12 = 30 wide and a bar 18. The largest
    // average gets the full 260 - 65 = 195 of height, so its top is at 225 - 195 = 30 and its
    // value box starts at 6.
    const double slot = (w - 40) / double(shown);
    for (qsizetype i = 0; i < shown; ++i) {
        // With 15 entries and 12 shown this runs from index 3 to 14, oldest on the left.
        const BenchmarkEntry& entry = entries.at(entries.size() - shown + i);
        const double x = 20 + double(i) * slot;
        const double height = (h - 65) * entry.averageFps / maximum;
        const double top = (h - 35) - height;
        bars.append({ QRectF(x, top, slot - 12, height), QRectF(x, h - 30, slot - 8, 25), QRectF(x, top - 24, slot - 8, 22),
                      QString::number(entry.averageFps, 'f', 1), entry.name });
    }
    return bars;
}

qreal benchmarkChartMinimumWidth(const QList<BenchmarkEntry>& entries, const QFontMetricsF& metrics)
{
    const qsizetype shown = std::min<qsizetype>(entries.size(), kShownBars);
    if (shown == 0)
        return 0;
    const qreal cap = metrics.averageCharWidth() * 20;
    qreal widest = 0;
    // For 12 bars and a widest name of 51.2 the result is 40 + 12 * (52 + 8) + 1 = 761, which
    // gives slots of about 60.08 and name boxes of 52.08.
    for (qsizetype i = entries.size() - shown; i < entries.size(); ++i)
        widest = std::max(widest, std::min(cap, metrics.horizontalAdvance(entries.at(i).name)));
    // As benchmarkBars lays them out: each slot is (width - 40) / shown, its name box 8 narrower.
    return 40 + double(shown) * (std::ceil(widest) + 8) + 1;
}

QString benchmarkLabel(const QString& name, const QFontMetricsF& metrics, qreal width)
{
    return metrics.elidedText(name, Qt::ElideRight, width);
}

QString benchmarkSummary(const QList<BenchmarkEntry>& entries)
{
    QStringList lines;
    const qsizetype shown = std::min<qsizetype>(entries.size(), kShownBars);
    for (qsizetype i = entries.size() - shown; i < entries.size(); ++i) {
        const BenchmarkEntry& entry = entries.at(i);
        lines << QStringLiteral("%1: %2 FPS").arg(entry.name.isEmpty() ? QStringLiteral("(no name)") : entry.name,
                                                  QString::number(entry.averageFps, 'f', 1));
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace Quorvale::Studio
