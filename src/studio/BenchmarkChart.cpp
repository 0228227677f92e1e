/*
 * Paints the entries with the geometry from benchmarkBars, or a hint when there are none. Nothing
 * is cached: colours, layout and cut names are worked out again on each paint, so changed entries
 * need only an update() to show and an updateGeometry() for the width.
 */
#include "studio/BenchmarkChart.h"

#include "appearance/Appearance.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace Quorvale::Studio {

BenchmarkChart::BenchmarkChart(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(260);
    setAccessibleName(QStringLiteral("Benchmark comparison chart"));
}

BenchmarkChart::~BenchmarkChart() = default;

QSize BenchmarkChart::minimumSizeHint() const
{
    // Measured with the widget's font, which a painter on this widget also starts with, so the
    // width asked for matches the names drawn.
    return QSize(int(std::ceil(benchmarkChartMinimumWidth(entries, QFontMetricsF(font())))), minimumHeight());
}

void BenchmarkChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor background = Appearance::color(QStringLiteral("background"));
    painter.fillRect(rect(), background);
    // White on the default dark background, readable on a light one too.
    painter.setPen(QColor(Appearance::contrastText(background)));
    // This return also keeps the bar code to charts with at least one entry.
    if (entries.isEmpty()) {
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         QStringLiteral("Import measured benchmark captures in Instance Studio first."));
        return;
    }
    const QColor accent = Appearance::color(QStringLiteral("accent"));
    for (const BenchmarkBar& bar : benchmarkBars(entries, QSizeF(size()))) {
        QPainterPath path;
        path.addRoundedRect(bar.bar, 5, 5);
        painter.fillPath(path, accent);
        painter.drawText(bar.valueBox, Qt::AlignCenter, bar.value);
        // Cut with the painter's own metrics to the box width, since centred text that is too wide
        // would spill over both edges.
        painter.drawText(bar.nameBox, Qt::AlignCenter, benchmarkLabel(bar.name, QFontMetricsF(painter.font()), bar.nameBox.width()));
    }
}

}  // namespace Quorvale::Studio
