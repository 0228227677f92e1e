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

// Visible buttons, labels, combo boxes, fields, spin boxes, text boxes and lists of the
// shown window that are smaller than the minimum a layout would give them
// (a wrapped text as tall as its lines at its width), controls with text
// that their parents cut off, fields narrower than ten characters (or what
// they hold), text boxes with less room than twenty characters on three
// lines, lists that show fewer than three whole rows (or all they have),
// tiles of an icon list that cut their names, list rows and columns that
// show fewer than sixteen characters of their text (or all of it), and labels
// and group titles that start against the left edge of the page area of a
// paged window; in a window of fixed size, plain-text labels whose text does
// not fit them (whatever hints they give); list rows shorter than their items
// (a selection taller than its row); parts drawn faded out (a page still
// fading in shows an empty frame); and a message box open twice.
QStringList layoutProblems(QWidget* window);

// Lets the shown window take the size it was given and its layouts settle:
// a layout pass can resize parts that lay out again (cards re-flowing into
// one column), and a window system may answer a resize later. False when
// it has not settled after many turns.
bool settleLayout(QWidget* window);

// Visible enabled labels, buttons, fields and combo boxes whose text colour
// has less than ratio against the colour that covers most of the widget's
// area in a picture of the window.
QStringList contrastProblems(QWidget* window, double ratio);

} // namespace Gallery
