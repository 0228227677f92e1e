#include "studio/StudioServers.h"

#include "studio/ServerBrowser.h"
#include "studio/StudioContext.h"
#include "studio/StudioKit.h"

namespace Quorvale::Studio {

void serverBrowser(const StudioContext& services, QWidget* parent, MinecraftInstance* instance, int tool)
{
    // The page acts on the instance (when given); it closes when that goes.
    openPage(new ServerBrowser({ .studio = services.studio, .prompts = services.prompts }, parent, instance, tool), instance);
}

}  // namespace Quorvale::Studio
