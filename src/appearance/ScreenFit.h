#pragma once

// Windows on screens smaller than the sizes they ask for: a window keeps its
// own minimum and size where its screen's available area has room; where it
// has not, both shrink to the area (frame included) and the window's content
// scrolls rather than running past the screen's edge.

#include <QMargins>
#include <QRect>
#include <QSize>

class QBoxLayout;
class QScrollArea;
class QWidget;

namespace Quorvale::Appearance {

// What a window gets inside an available area: its minimum and size (of the
// window without its frame), where its frame's top left goes, and whether its
// content must scroll because what it needs does not fit.
struct WindowFit {
    QSize minimum;
    QSize size;
    QPoint framePos;
    bool scrolls = false;
};

// The fit of a window whose frame is now at frame, its frame taking margins
// around the window, that asks for ownMinimum and whose content needs
// contentMinimum, inside area. A window that fits keeps its place; where the
// content is too large in one direction, only that direction gives way.
WindowFit fitWindow(const QRect& frame, const QMargins& margins, QSize ownMinimum, QSize contentMinimum,
                    const QRect& area);

// The size a window of the wanted size gets on a screen with the given
// available size, its frame taking frameExtra around it: shrunk so the frame
// fits, never below the minimum.
QSize sizeOnScreen(QSize wanted, QSize minimum, QSize frameExtra, QSize available);

// Moves and, where it must, shrinks a top-level window (never below its
// minimum size) so that its frame lies inside the available area of its screen.
void keepOnScreen(QWidget* window);

// Fits a main window or dialog into its screen's available area now and
// keeps it fitted: again once the window system tells its frame, when what
// its layout needs changes and when the window goes to another screen. Where
// the area is too small for what the window asks, its minimum shrinks to the
// area in the direction short of room only, and its content (a main
// window's central widget, a dialog's own layout but for a button row at its
// foot) moves into a scroll area. Qt's own dialogs and windows of one fixed
// size are only placed. Safe to call again.
void fitToScreen(QWidget* window);

// A frameless scroll area around content that is taller or wider than the
// room a small window gives it, so its controls keep their size hints. The
// area takes no focus: Tab goes to the controls inside, and it scrolls to them.
QScrollArea* scrollingArea(QWidget* content, QWidget* parent);

// A frameless scroll area, taking no focus, whose content fills it and grows
// past it only as far as the content's least size at that width asks: a
// scroll bar shows only where the content does not fit, and none where a
// page inside scrolls by itself. A stack counts only the page it shows.
QScrollArea* fittingScrollArea(QWidget* content, QWidget* parent);

// Lets the gaps of a layout give way where its widget gets less room than it
// asks for: they keep their size where there is room and shrink toward
// least where there is not, so the widget's least height drops by what they
// give. Called once the layout holds its items.
void giveSpaceWhenShort(QBoxLayout* layout, int least);

}  // namespace Quorvale::Appearance
