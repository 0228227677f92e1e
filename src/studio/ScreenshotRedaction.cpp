/*
 * Does the geometry and pixel work of the privacy editor and writes the result as PNG. A selection
 * is mapped from the widget to the image through displayedRect, and the resulting area is handed
 * to pixelateArea or blackOutArea. Saving copies the pixels into a new image, encodes it in memory
 * and passes the bytes on to be written.
 */
#include "studio/ScreenshotRedaction.h"

#include "core/AtomicSave.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <cstring>

namespace Quorvale::Studio {

QRectF displayedRect(const QSize& widgetSize, const QSize& imageSize)
{
    const QSizeF shown = QSizeF(imageSize).scaled(QSizeF(widgetSize), Qt::KeepAspectRatio);
    // A 1600 x 900 image in an 800 x 600 widget is shown at 800 x 450, starting at (0, 75).
    return QRectF(QPointF((widgetSize.width() - shown.width()) / 2, (widgetSize.height() - shown.height()) / 2), shown);
}

QRect mapSelectionToImage(const QRect& selection, const QSize& widgetSize, const QSize& imageSize)
{
    if (selection.isNull())
        return {};
    const QRectF shown = displayedRect(widgetSize, imageSize);
    // QRect's right and bottom are the last pixels inside, so 1 is added to get the true width and
    // height.
    const QRectF selected(selection.left(), selection.top(), selection.right() - selection.left() + 1,
                          selection.bottom() - selection.top() + 1);
    const QRectF overlap = selected.intersected(shown);
    // Selections beside the picture end here, and so do empty widgets or images, which would
    // otherwise divide by zero below.
    if (overlap.width() <= 0 || overlap.height() <= 0 || shown.width() <= 0 || shown.height() <= 0)
        return {};
    // Shifts to the picture's corner, then scales. In the 800 x 450 example, a 400 x 225 selection
    // at (0, 75) becomes 800 x 450 image pixels at (0, 0).
    const int x = int(imageSize.width() * (overlap.left() - shown.left()) / shown.width());
    const int y = int(imageSize.height() * (overlap.top() - shown.top()) / shown.height());
    const int w = int(imageSize.width() * overlap.width() / shown.width());
    const int h = int(imageSize.height() * overlap.height() / shown.height());
    // Fractions were cut off above, so a small selection on an enlarged picture can come to zero
    // pixels and give the empty result.
    const QRect mapped = QRect(x, y, w, h).intersected(QRect(QPoint(0, 0), imageSize));
    return mapped.isEmpty() ? QRect() : mapped;
}

QSize pixelBlocks(const QSize& area)
{
    // A side of 35 gives 1 block, 36 gives 2 and 90 gives 5.
    return QSize(area.width() > 35 ? area.width() / 18 : 1, area.height() > 35 ? area.height() / 18 : 1);
}

void pixelateArea(QImage& image, const QRect& area)
{
    if (area.isEmpty())
        return;
    // The smooth step down blends the pixels of a block into one colour; the fast step up then
    // repeats that colour without blending, which gives hard edges.
    const QImage small =
        image.copy(area).scaled(pixelBlocks(area.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage blocks = small.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QPainter painter(&image);
    // Source mode replaces the pixels, alpha included. The default mode would let the old pixels
    // show through where the blocks are partly transparent.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(area.topLeft(), blocks);
}

void blackOutArea(QImage& image, const QRect& area)
{
    if (area.isEmpty())
        return;
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(area, Qt::black);
}

std::expected<void, QString> saveRedactedCopy(const QImage& image, const QString& path)
{
    // A fresh image holds the pixels alone: the source's text keys (comments,
    // author, software, coordinates) stay behind. QImage cannot drop a key.
    QImage clean(image.size(), image.format());
    // Indexed formats store positions in the colour table, so the copied bytes need the same
    // table.
    clean.setColorTable(image.colorTable());
    clean.setDotsPerMeterX(image.dotsPerMeterX());
    clean.setDotsPerMeterY(image.dotsPerMeterY());
    const qsizetype lineBytes = qMin(clean.bytesPerLine(), image.bytesPerLine());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(clean.scanLine(y), image.constScanLine(y), size_t(lineBytes));
    // Encoding goes to memory first, so a failed encoding returns before the file at path is
    // touched.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    if (!writer.write(clean))
        return std::unexpected(writer.errorString());
    return FS::saveFile(path, encoded);
}

}  // namespace Quorvale::Studio
