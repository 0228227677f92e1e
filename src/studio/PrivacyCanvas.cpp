/*
 * Shows a working copy of a screenshot and lets the user drag a rectangle and redact it. Mouse
 * events keep the selection in widget coordinates; the redaction methods map it to image pixels,
 * change the image in place and clear the selection. Painting and mapping both rely on
 * displayedRect, so the pixels changed are those seen under the frame.
 */
#include "studio/PrivacyCanvas.h"

#include "appearance/Appearance.h"
#include "studio/ScreenshotRedaction.h"

#include <QMouseEvent>
#include <QPainter>

namespace Quorvale::Studio {

PrivacyCanvas::PrivacyCanvas(const QImage& source, QWidget* parent)
    : QWidget(parent)
    , image(source)
{
    setObjectName(QStringLiteral("privacyCanvas"));
    setAccessibleName(tr("Screenshot to redact"));
    setMinimumSize(500, 300);
}

PrivacyCanvas::~PrivacyCanvas()
{
    image = QImage();
}

void PrivacyCanvas::pixelateSelection()
{
    const QRect area = mapSelectionToImage(selection, size(), image.size());
    if (area.isEmpty())
        return;
    pixelateArea(image, area);
    // Cleared so that a second click on the button does not redact the same area again.
    selection = QRect();
    update();
}

void PrivacyCanvas::blackOutSelection()
{
    const QRect area = mapSelectionToImage(selection, size(), image.size());
    if (area.isEmpty())
        return;
    blackOutArea(image, area);
    selection = QRect();
    update();
}

void PrivacyCanvas::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // A rectangle from p to p covers one widget pixel and is not null, so a plain click already
    // replaces the old selection.
    selection = QRect(p, p);
    origin = p;
    update();
}

void PrivacyCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Built from the fixed starting point each time; normalized swaps the corners when the drag
    // goes up or left.
    selection = QRect(origin, event->position().toPoint()).normalized();
    update();
}

void PrivacyCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(displayedRect(size(), image.size()), image, QRectF(image.rect()));
    if (!selection.isNull()) {
        painter.setPen(QPen(QBrush(Appearance::color(QStringLiteral("accent"))), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawRect(selection);
    }
}

}  // namespace Quorvale::Studio
