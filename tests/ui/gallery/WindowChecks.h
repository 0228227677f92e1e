#pragma once

// The checks every window is held to at its default and minimum size: no
// visible control below its minimum size (a button below it elides or clips
// its text), and text against the background it is drawn on at least a
// contrast ratio. Each returns one readable line per problem.

#include <QSize>
#include <QStringList>

class QWidget;

namespace Gallery {

// The smallest size a user can give the window: the minimum it sets, else
// the one its layout needs.
QSize minimumWindowSize(const QWidget* window);

// Visible buttons, labels, combo boxes, fields, spin boxes and lists of the
// shown window that are smaller than the minimum a layout would give them.
QStringList layoutProblems(QWidget* window);

// Visible enabled labels, buttons, fields and combo boxes whose text colour
// has less than ratio against the colour that covers most of the widget's
// area in a picture of the window.
QStringList contrastProblems(QWidget* window, double ratio);

} // namespace Gallery
