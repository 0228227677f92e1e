/*
 * Maps a provider to a fixed list of digest names through one switch.
 */
#include "core/ModPlatformHashes.h"

namespace ModPlatform {

QStringList providerHashAlgorithms(ResourceProvider provider)
{
    switch (provider) {
        case ResourceProvider::Modrinth:
            return { QStringLiteral("sha512"), QStringLiteral("sha1") };
        case ResourceProvider::CurseForge:
            return { QStringLiteral("sha1"), QStringLiteral("md5"), QStringLiteral("murmur2") };
    }
    // Reached by a number cast to the enum that matches no enumerator.
    return {};
}

} // namespace ModPlatform
