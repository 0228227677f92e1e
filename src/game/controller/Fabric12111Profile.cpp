/*
 * Checks a component list in a fixed order: version pair, intermediary, loader state, then the uid
 * of every row. The first refusal is returned as text.
 */
#include "game/controller/Fabric12111Profile.h"

#include "game/Component.h"
#include "game/PackProfile.h"
#include "launch/Fabric12111.h"

namespace Fabric12111 {

QString validateProfile(PackProfile* profile)
{
    if (!profile || !isPinned(profile->getComponentVersion(minecraftUid), profile->getComponentVersion(loaderUid)))
        return QStringLiteral("Only Minecraft %1 with Fabric can launch.").arg(gameVersion);
    const QString intermediary = profile->getComponentVersion(intermediaryUid);
    // The intermediary is optional: an empty version passes, while a set one must equal the game
    // version.
    if (!intermediary.isEmpty() && intermediary != gameVersion)
        return intermediaryRefusal();
    const auto loader = profile->getComponent(loaderUid);
    if (!loader || !loader->isEnabled())
        return QStringLiteral("Fabric Loader must be enabled.");
    const int rows = profile->rowCount();
    // Empty rows are skipped. A single component outside the four accepted uids refuses the whole
    // profile, whether or not it is enabled.
    for (int row = 0; row < rows; ++row) {
        const auto component = profile->getComponentAt(row);
        if (!component)
            continue;
        const QString uid = component->getID();
        if (uid != minecraftUid && uid != loaderUid && uid != intermediaryUid && uid != lwjglUid)
            return unsupportedComponentRefusal(uid);
    }
    return {};
}

}  // namespace Fabric12111
