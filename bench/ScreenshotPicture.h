#pragma once

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

// Paints picture n of a screenshot fixture over the whole image: a sky
// gradient and a hill, different for each n, so that no two files are alike
// and they compress as game pictures do rather than as flat colour.
inline void paintScreenshot(QImage& image, int n)
{
    const double x = image.width() / 1920.0, y = image.height() / 1080.0;
    QPainter painter(&image);
    QLinearGradient sky(0, 0, image.width(), image.height());
    sky.setColorAt(0, QColor::fromHsv((n * 37) % 360, 140, 220));
    sky.setColorAt(1, QColor::fromHsv((n * 53 + 90) % 360, 200, 90));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor::fromHsv((n * 11) % 360, 160, 120));
    painter.drawEllipse(QPointF((400 + n % 900) * x, 1200 * y), 1100 * x, 500 * y);
}
