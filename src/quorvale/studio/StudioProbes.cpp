/*
 * The four functions return at once and read no argument, so null pointers are accepted too.
 */
#include "quorvale/studio/StudioProbes.h"

// Opens nothing yet.

namespace Quorvale::Studio {

void ramDashboard(QWidget*) {}

void hardwareOverview(QWidget*) {}

void javaHealth(QWidget*, MinecraftInstance*) {}

void memorySuggestions(QWidget*, MinecraftInstance*) {}

}  // namespace Quorvale::Studio
