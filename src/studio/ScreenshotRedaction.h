#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include <expected>

namespace Quorvale::Studio {

// Where an image of imageSize is drawn in a widget of widgetSize: scaled to
// fit, aspect kept, centred.
QRectF displayedRect(const QSize& widgetSize, const QSize& imageSize);

// The image pixels under a widget selection; empty when it covers none.
QRect mapSelectionToImage(const QRect& selection, const QSize& widgetSize, const QSize& imageSize);

// Blocks across and down for a pixelated area: one per 18 pixels along a side
// longer than 35, else one.
QSize pixelBlocks(const QSize& area);

// Pixelates or blacks out an area of the image in place.
void pixelateArea(QImage& image, const QRect& area);
void blackOutArea(QImage& image, const QRect& area);

// Writes the image as PNG through a save file, whatever the suffix, without
// the source's text keys. The failure as text.
std::expected<void, QString> saveRedactedCopy(const QImage& image, const QString& path);

}  // namespace Quorvale::Studio
