/*
 * Fills one constant map, keyed by component uid, that pairs each loader's flag with the uids it
 * conflicts with.
 */
#include "game/ModLoaderTable.h"

// Conflicts are written out in both directions: NeoForge, Forge, Fabric and Quilt each list the
// other three, LiteLoader none. A new loader needs its own row and an entry in every row it
// conflicts with.
const ModLoaderTable modLoaderTable = {
    { QStringLiteral("net.neoforged"),
      { ModPlatform::NeoForge,
        { QStringLiteral("net.minecraftforge"), QStringLiteral("net.fabricmc.fabric-loader"),
          QStringLiteral("org.quiltmc.quilt-loader") } } },
    { QStringLiteral("net.minecraftforge"),
      { ModPlatform::Forge,
        { QStringLiteral("net.neoforged"), QStringLiteral("net.fabricmc.fabric-loader"),
          QStringLiteral("org.quiltmc.quilt-loader") } } },
    { QStringLiteral("com.mumfrey.liteloader"), { ModPlatform::LiteLoader, {} } },
    { QStringLiteral("net.fabricmc.fabric-loader"),
      { ModPlatform::Fabric,
        { QStringLiteral("net.minecraftforge"), QStringLiteral("net.neoforged"),
          QStringLiteral("org.quiltmc.quilt-loader") } } },
    { QStringLiteral("org.quiltmc.quilt-loader"),
      { ModPlatform::Quilt,
        { QStringLiteral("net.minecraftforge"), QStringLiteral("net.neoforged"),
          QStringLiteral("net.fabricmc.fabric-loader") } } },
};
