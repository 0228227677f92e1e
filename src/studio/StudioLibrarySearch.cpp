#include "studio/StudioLibrarySearch.h"

#include "studio/InstanceLibraryPage.h"

namespace Quorvale::Studio {

void library(QWidget* parent, bool favouritesOnly)
{
    InstanceLibraryPage page(parent, favouritesOnly);
    page.exec();
}

}  // namespace Quorvale::Studio
