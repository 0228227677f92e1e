#pragma once

#include <QStringList>

#include <cstdint>

// The mod platforms and the digests they accept for file lookups. Core needs them
// for the hasher; the mod-platform layer includes this header and builds on it.
namespace ModPlatform {

enum class ResourceProvider : std::uint8_t { Modrinth = 0, CurseForge = 1 };

// Kinds of content a platform offers or a local file turns out to be.
enum class ResourceType : std::uint8_t {
    Mod = 0,
    ResourcePack = 1,
    ShaderPack = 2,
    Modpack = 3,
    DataPack = 4,
    World = 5,
    TexturePack = 7,
    Unknown = 8,
};

// Names of the hash algorithms the provider accepts, preferred first; empty for an unknown provider.
QStringList providerHashAlgorithms(ResourceProvider provider);

} // namespace ModPlatform
