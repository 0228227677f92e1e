#pragma once

#include <QColor>

// Colour arithmetic of the log colour scheme and the skin preview.
namespace ColorUtils {

// Perceived brightness in [0, 1]: each of red, green and blue clamped to
// [0, 1], raised to 2.2 and weighted 0.2126, 0.7152, 0.0722.
qreal luma(const QColor& color);

// base moved towards color by amount in [0, 1] so that its luma barely
// changes: the hue and chroma come from the mix, the brightness stays near
// base's. amount 0 gives base.
QColor tint(const QColor& base, const QColor& color, qreal amount = 0.3);

// color made brighter: its luma y becomes 1 - (1 - y)(1 - amount), moving
// towards white. amount 0 gives color.
QColor lighten(const QColor& color, qreal amount = 0.5, qreal chromaGain = 1.0);
// color made darker: its luma y becomes y(1 - amount), moving towards black.
QColor darken(const QColor& color, qreal amount = 0.5, qreal chromaGain = 1.0);

} // namespace ColorUtils
