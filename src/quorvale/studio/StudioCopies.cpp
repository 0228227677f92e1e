#include "quorvale/studio/StudioCopies.h"

// Opens nothing yet.

namespace Quorvale::Studio {

void modIsolation(QWidget*, MinecraftInstance*, bool) {}

MinecraftInstance* duplicate(QWidget*, MinecraftInstance*, bool)
{
    return nullptr;
}

}  // namespace Quorvale::Studio
