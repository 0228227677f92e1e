#pragma once

// Small shared pieces of Quorvale's look: the fade a panel shows with and the
// line icons drawn in the theme's colours.

#include <QColor>
#include <QIcon>
#include <QString>

class QWidget;

namespace Quorvale {

// Fades widget in over durationMs, unless motion is reduced or it holds an
// OpenGL view (an opacity effect over one would stop it drawing).
void fadeIn(QWidget* widget, int durationMs);

// A line icon for name (case does not matter) in color, 24, 48 and 72 px.
QIcon navIcon(const QString& name, const QColor& color);

} // namespace Quorvale
