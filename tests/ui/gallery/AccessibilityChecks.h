#pragma once

// What a keyboard or screen-reader user would miss in a shown window: every
// focusable control reached by Tab (or otherwise by keys), on the
// accessibility tree with a name and a role, buttons offering an action and
// lists naming their rows. The program's accessibility factories must be
// installed first.

#include <QStringList>

class QWidget;

namespace Gallery {

// One readable line per problem. Presses Tab through the window, so its
// focus moves; run it after the picture and the other checks.
QStringList accessibilityProblems(QWidget* window);

} // namespace Gallery
