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
// that their parents cut off, closed combo boxes that cut their current text
// off rather than shorten it, fields narrower than ten characters (or what
// they hold), text boxes with less room than twenty characters on three
// lines, lists that show fewer than three whole rows (or all they have),
// tiles of an icon list that cut their names, list rows and columns that
// show fewer than sixteen characters of their text (or all of it), and labels
// and group titles that start against the left edge of the page area of a
// paged window; in a window of fixed size, plain-text labels whose text does
// not fit them (whatever hints they give); column headings over twice as
// tall as they ask; list rows shorter than their items
// (a selection taller than its row); parts drawn faded out (a page still
// fading in shows an empty frame); and a message box open twice.
QStringList layoutProblems(QWidget* window);

// Waits, bounded generously, until the background work the window's content
// comes from has ended and its answers have been delivered: the worker pool
// and Qt's global pool idle, the folder models behind the window's views
// neither scanning nor parsing, its world lists read, and every event posted
// meanwhile handled. On a loaded machine that work can land after a single
// turn of the event loop, even in the middle of the checks. False, with what
// still runs in `pending`, when it has not ended in time.
bool waitForBackgroundWork(QWidget* window, QString* pending = nullptr);

// Lets the shown window take the size it was given and its layouts settle,
// once its background work has ended (waitForBackgroundWork): a layout pass
// can resize parts that lay out again (cards re-flowing into one column), and
// a window system may answer a resize later. False, with why in `problem`,
// when it has not settled in time.
bool settleLayout(QWidget* window, QString* problem = nullptr);

// Visible enabled labels, buttons, fields and combo boxes whose text colour
// has less than ratio against the colour that covers most of the widget's
// area in a picture of the window.
QStringList contrastProblems(QWidget* window, double ratio);

} // namespace Gallery
