#include "studio/StudioServers.h"

#include "studio/ServerBrowser.h"

namespace Quorvale::Studio {

void serverBrowser(QWidget* parent, MinecraftInstance* instance, int tool)
{
    ServerBrowser page(parent, instance, tool);
    page.exec();
}

}  // namespace Quorvale::Studio
