#pragma once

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

// Where one bar and its two texts are drawn.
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

}  // namespace Quorvale::Studio
