#include "game/controller/Fabric12111Profile.h"

#include "game/Component.h"
#include "game/PackProfile.h"
#include "game/launch/Fabric12111.h"

namespace Fabric12111 {

QString validateProfile(PackProfile* profile)
{
    const QString onlyPinned = QStringLiteral("Only Minecraft 1.21.11 with Fabric can launch.");
    if (!profile)
        return onlyPinned;
    if (profile->getComponentVersion(minecraftUid) != gameVersion)
        return onlyPinned;
    if (profile->getComponentVersion(loaderUid).isEmpty())
        return onlyPinned;
    const QString intermediary = profile->getComponentVersion(intermediaryUid);
    if (!intermediary.isEmpty() && intermediary != gameVersion)
        return QStringLiteral("Fabric intermediary must target 1.21.11.");
    const auto loader = profile->getComponent(loaderUid);
    if (!loader || !loader->isEnabled())
        return QStringLiteral("Fabric Loader must be enabled.");
    const int rows = profile->rowCount();
    for (int row = 0; row < rows; ++row) {
        const auto component = profile->getComponentAt(row);
        if (!component)
            continue;
        const QString uid = component->getID();
        if (uid != minecraftUid && uid != loaderUid && uid != intermediaryUid && uid != lwjglUid)
            return QStringLiteral("Unsupported component: %1").arg(uid);
    }
    return {};
}

}  // namespace Fabric12111
