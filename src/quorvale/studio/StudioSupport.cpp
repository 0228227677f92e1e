/*
 * The report is an empty string for each instance, null included, and the two windowed functions
 * return at once.
 */
#include "quorvale/studio/StudioSupport.h"

// Opens nothing yet.

namespace Quorvale::Studio {

QString jvmArgumentReport(MinecraftInstance*)
{
    return {};
}

void jvmArgumentChecker(QWidget*, MinecraftInstance*) {}

void support(QWidget*, MinecraftInstance*) {}

}  // namespace Quorvale::Studio
