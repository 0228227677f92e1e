// Which mod loaders the enabled components bring.
#include "game/PackProfile.h"

#include "game/ModLoaderTable.h"
#include "game/PackProfile_p.h"

namespace {

// Compared as a whole string, so 1.20.1 alone matches; 1.20 and 1.20.2 do not.
const QString forgeCompatibleGameVersion = QStringLiteral("1.20.1");

}  // namespace

// Returns nullopt when no enabled component is a known loader, so callers can tell that apart from
// a set of flags.
std::optional<ModPlatform::ModLoaderTypes> PackProfile::getModLoaders() const
{
    ModPlatform::ModLoaderTypes result;
    bool found = false;
    for (auto entry = modLoaderTable.cbegin(); entry != modLoaderTable.cend(); ++entry) {
        const auto component = getComponent(entry.key());
        if (component && component->isEnabled()) {
            result |= entry->first;
            found = true;
        }
    }
    if (!found)
        return std::nullopt;
    return result;
}

std::optional<ModPlatform::ModLoaderTypes> PackProfile::getSupportedModLoaders() const
{
    auto loaders = getModLoaders();
    if (!loaders)
        return loaders;
    // The tests read this copy while the additions go to loaders, so an implied loader cannot
    // trigger another rule.
    const ModPlatform::ModLoaderTypes found = *loaders;
    // Quilt runs Fabric mods; NeoForge on this game version runs Forge mods.
    if (found & ModPlatform::Quilt)
        *loaders |= ModPlatform::Fabric;
    if (getComponentVersion("net.minecraft") == forgeCompatibleGameVersion && (found & ModPlatform::NeoForge))
        *loaders |= ModPlatform::Forge;
    return loaders;
}

// The order follows the component list, and implied loaders go last, because ResourceDownloadTask
// takes the first entry as the instance's loader. An instance with only Quilt enabled gives Quilt,
// Fabric, so its first entry stays Quilt.
QList<ModPlatform::ModLoaderType> PackProfile::getModLoaderList() const
{
    QList<ModPlatform::ModLoaderType> result;
    for (const auto& component : std::as_const(d->components)) {
        if (!component->isEnabled())
            continue;
        const auto entry = modLoaderTable.constFind(component->getID());
        if (entry != modLoaderTable.cend())
            result.append(entry->first);
    }
    // The second test keeps Fabric from being listed twice when its own component is enabled too.
    if (result.contains(ModPlatform::Quilt) && !result.contains(ModPlatform::Fabric))
        result.append(ModPlatform::Fabric);
    if (getComponentVersion("net.minecraft") == forgeCompatibleGameVersion && result.contains(ModPlatform::NeoForge)
        && !result.contains(ModPlatform::Forge))
        result.append(ModPlatform::Forge);
    return result;
}
