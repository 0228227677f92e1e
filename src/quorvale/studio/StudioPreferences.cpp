#include "quorvale/studio/StudioPreferences.h"

// Opens nothing yet.

namespace Quorvale::Studio {

void sidebar(QWidget*) {}

void accessibilitySettings(QWidget*) {}

void notificationControls(QWidget*) {}

}  // namespace Quorvale::Studio
