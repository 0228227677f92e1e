#pragma once

#include "studio/BenchmarkBars.h"

#include <QWidget>

namespace Quorvale::Studio {

// The bar chart of saved average frame rates, newest twelve, painted in the
// appearance's colours from entries on every repaint.
class BenchmarkChart : public QWidget {
    Q_OBJECT

public:
    explicit BenchmarkChart(QWidget* parent = nullptr);
    ~BenchmarkChart() override;

    QList<BenchmarkEntry> entries;

    // Wide enough for every name drawn whole (see benchmarkChartMinimumWidth);
    // ask updateGeometry() once entries change.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace Quorvale::Studio
