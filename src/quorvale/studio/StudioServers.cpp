#include "quorvale/studio/StudioServers.h"

// Opens nothing yet.

namespace Quorvale::Studio {

void serverBrowser(QWidget*, MinecraftInstance*, int) {}

}  // namespace Quorvale::Studio
