/*
 * Walks the studio's instance list by row and collects the entries that are Minecraft instances.
 */
#include "studio/AllInstances.h"

#include "game/MinecraftInstance.h"
#include "instances/InstanceList.h"
#include "studio/StudioServices.h"

namespace Quorvale::Studio {

QList<MinecraftInstance*> allInstances(StudioServices* studio)
{
    QList<MinecraftInstance*> instances;
    InstanceList* list = studio->instances();
    if (!list)
        return instances;
    for (int row = 0; row < list->count(); ++row) {
        // Entries of another type fail the cast and are left out, so positions here can differ
        // from list rows.
        if (auto* instance = dynamic_cast<MinecraftInstance*>(list->at(row)))
            instances.append(instance);
    }
    return instances;
}

}  // namespace Quorvale::Studio
