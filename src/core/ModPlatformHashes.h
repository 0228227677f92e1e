#pragma once

#include <QStringList>

#include <cstdint>

// The mod platforms and the digests they accept for file lookups. Core needs them
// for the hasher; the mod-platform layer includes this header and builds on it.
namespace ModPlatform {

enum class ResourceProvider : std::uint8_t { Modrinth = 0, CurseForge = 1 };

// Names of the hash algorithms the provider accepts, preferred first; empty for an unknown provider.
QStringList providerHashAlgorithms(ResourceProvider provider);

} // namespace ModPlatform
