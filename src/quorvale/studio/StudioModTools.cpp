#include "quorvale/studio/StudioModTools.h"

// Opens nothing yet.

namespace Quorvale::Studio {

ModAudit getAudit(QWidget*, MinecraftInstance*, bool)
{
    return {};
}

void modTools(QWidget*, MinecraftInstance*, int) {}

}  // namespace Quorvale::Studio
