#pragma once

#include <QFlags>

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

}  // namespace ModPlatform
