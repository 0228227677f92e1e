#include "quorvale/studio/StudioCollections.h"

// Opens nothing yet.

namespace Quorvale::Studio {

void modCollection(QWidget*, MinecraftInstance*) {}

}  // namespace Quorvale::Studio
