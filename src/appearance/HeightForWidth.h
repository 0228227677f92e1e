#pragma once

class QWidget;

namespace Quorvale::Appearance {

// Keeps the window at least as tall as its layout needs at its present
// width, wrapped texts included: a window's minimum size otherwise counts
// each wrapped text as one line, and at the smallest width the other parts
// are squeezed below their own minimum. Safe to call again.
void followHeightForWidth(QWidget* window);

}  // namespace Quorvale::Appearance
