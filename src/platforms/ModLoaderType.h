#pragma once

#include <QFlags>
#include <QList>
#include <QString>

#include <cstdint>

namespace ModPlatform {

// Mod loaders as single bits, so a file or an instance can name several.
enum ModLoaderType : std::uint16_t {
    NeoForge = 1 << 0,
    Forge = 1 << 1,
    Cauldron = 1 << 2,
    LiteLoader = 1 << 3,
    Fabric = 1 << 4,
    Quilt = 1 << 5,
    DataPack = 1 << 6,
    Babric = 1 << 7,
    BtaBabric = 1 << 8,
    LegacyFabric = 1 << 9,
    Ornithe = 1 << 10,
    Rift = 1 << 11,
};
Q_DECLARE_FLAGS(ModLoaderTypes, ModLoaderType)
Q_DECLARE_OPERATORS_FOR_FLAGS(ModLoaderTypes)

// Every real loader (DataPack is only a search filter), Quilt before Fabric:
// splits of a flag set follow this order. Defined in quorvale_platforms.
extern const QList<ModLoaderType> allModLoaders;

// The loader's name; empty for 0, for a combination and for unknown values.
QString modLoaderName(ModLoaderType type);
// Exact, case-sensitive match of a real loader's name; 0 when none matches.
ModLoaderType modLoaderFromName(const QString& name);
// The single loaders held in the set, in the order of allModLoaders.
QList<ModLoaderType> modLoaderList(ModLoaderTypes types);

}  // namespace ModPlatform
