#pragma once

class QScrollArea;

namespace Quorvale::Appearance {

// Keeps the area at least as wide as its content's minimum (and the
// vertical scroll bar), so it scrolls down only and never hides a control
// sideways; the width follows the content's layout and the theme. Its
// height stays free, with at least minimumHeight pixels. Safe to call again.
void keepContentWidth(QScrollArea* scroll, int minimumHeight = 0);

}  // namespace Quorvale::Appearance
