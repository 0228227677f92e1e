/*
 * All four functions return at once without reading the parent or the instance, so either may be
 * null.
 */
#include "quorvale/studio/StudioWorlds.h"

// Opens nothing yet.

namespace Quorvale::Studio {

void worldManager(QWidget*, MinecraftInstance*) {}

void worldThumbnail(QWidget*, MinecraftInstance*) {}

void worldShortcut(QWidget*, MinecraftInstance*) {}

void instanceCover(QWidget*, MinecraftInstance*) {}

}  // namespace Quorvale::Studio
