#include "quorvale/studio/StudioLibrarySearch.h"

// Opens nothing yet.

namespace Quorvale::Studio {

void library(QWidget*, bool) {}

}  // namespace Quorvale::Studio
