/*
 * Opens the instance library as a page of its own, passing on the two services it takes and the
 * favourites flag.
 */
#include "studio/StudioLibrarySearch.h"

#include "studio/InstanceLibraryPage.h"
#include "studio/StudioContext.h"
#include "studio/StudioKit.h"

namespace Quorvale::Studio {

void library(const StudioContext& services, QWidget* parent, bool favouritesOnly)
{
    openPage(new InstanceLibraryPage({ .studio = services.studio, .prompts = services.prompts }, parent, favouritesOnly));
}

}  // namespace Quorvale::Studio
