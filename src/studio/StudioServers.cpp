#include "studio/StudioServers.h"

#include "studio/ServerBrowser.h"
#include "studio/StudioContext.h"

namespace Quorvale::Studio {

void serverBrowser(const StudioContext& services, QWidget* parent, MinecraftInstance* instance, int tool)
{
    ServerBrowser page({ .studio = services.studio, .prompts = services.prompts }, parent, instance, tool);
    page.exec();
}

}  // namespace Quorvale::Studio
