#include "quorvale/studio/StudioSkins.h"

// Opens nothing yet.

namespace Quorvale::Studio {

void skinStudio(QWidget*, int) {}

}  // namespace Quorvale::Studio
