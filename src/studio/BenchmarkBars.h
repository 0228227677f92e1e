#pragma once

#include <QFontMetricsF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace Quorvale::Studio {

// One saved capture: its CSV file name and its average frame rate.
struct BenchmarkEntry {
    QString name;
    double averageFps = 0;
};

// The captures of a benchmark file's text in file order: each "Average FPS: "
// line under the latest ".csv" name line (empty before the first one).
QList<BenchmarkEntry> parseBenchmarks(const QString& text);

// Where one bar and its two texts are drawn; name is the capture's whole name.
struct BenchmarkBar {
    QRectF bar;
    QRectF valueBox;
    QRectF nameBox;
    QString value;
    QString name;
};

// The newest twelve entries as bars in a chart of the size, scaled against
// the largest average of all entries (at least 1.0).
QList<BenchmarkBar> benchmarkBars(const QList<BenchmarkEntry>& entries, const QSizeF& size);

// The narrowest chart whose bars show each name whole, names longer than
// about twenty characters aside (they are cut; the tool tip has them).
qreal benchmarkChartMinimumWidth(const QList<BenchmarkEntry>& entries, const QFontMetricsF& metrics);

// The name as drawn above its bar: whole where it fits the width, else cut
// at the end with an ellipsis, so a cut name shows that it is one.
QString benchmarkLabel(const QString& name, const QFontMetricsF& metrics, qreal width);

// One line per bar drawn, newest last: the whole name and the average, for
// the chart's tool tip and accessible description.
QString benchmarkSummary(const QList<BenchmarkEntry>& entries);

}  // namespace Quorvale::Studio
