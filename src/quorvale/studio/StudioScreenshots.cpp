#include "quorvale/studio/StudioScreenshots.h"

// Opens nothing yet.

namespace Quorvale::Studio {

void gallery(QWidget*, MinecraftInstance*) {}

void privacyEditor(QWidget*, MinecraftInstance*) {}

}  // namespace Quorvale::Studio
