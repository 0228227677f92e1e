#include "quorvale/studio/StudioSessionNotes.h"

// Opens nothing yet.

namespace Quorvale::Studio {

void performanceSessions(QWidget*, MinecraftInstance*) {}

void notes(QWidget*, MinecraftInstance*, const QString&, const QString&) {}

}  // namespace Quorvale::Studio
