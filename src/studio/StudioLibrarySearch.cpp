#include "studio/StudioLibrarySearch.h"

#include "studio/InstanceLibraryPage.h"
#include "studio/StudioContext.h"

namespace Quorvale::Studio {

void library(const StudioContext& services, QWidget* parent, bool favouritesOnly)
{
    InstanceLibraryPage page({ .studio = services.studio, .prompts = services.prompts }, parent, favouritesOnly);
    page.exec();
}

}  // namespace Quorvale::Studio
