#pragma once

// The two window effects calls the appearance needs, with the names and
// meaning of the KDE window-system library (not packaged here): on X11 they
// set the blur-behind property that KWin and compatible compositors read.

#include <QRegion>

class QWindow;

namespace KWindowEffects {

enum Effect {
    BlurBehind = 7,
};

// True when a compositing manager runs on the display's screen and the window
// manager announces the effect's property in _NET_SUPPORTED.
bool isEffectAvailable(Effect effect);

// Asks the compositor to blur what lies behind window, or stops asking. An
// empty region is the whole window. Does nothing for a window without a
// native window yet, and outside X11.
void enableBlurBehind(QWindow* window, bool enable = true, const QRegion& region = QRegion());

} // namespace KWindowEffects
