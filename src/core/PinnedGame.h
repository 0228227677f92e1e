#pragma once

#include <QLatin1StringView>
#include <QStringView>

// The one game the launcher serves: game version 1.21.11 with the Fabric
// loader. Instance creation, component edits, content downloads, update
// checks, mod checks and the launch gate all hold to these values; they live
// here, at the bottom, so every layer reads the same ones.
namespace Fabric12111 {

inline constexpr QLatin1StringView gameVersion("1.21.11");
inline constexpr QLatin1StringView minecraftUid("net.minecraft");
inline constexpr QLatin1StringView loaderUid("net.fabricmc.fabric-loader");
inline constexpr QLatin1StringView intermediaryUid("net.fabricmc.intermediary");
inline constexpr QLatin1StringView lwjglUid("org.lwjgl3");
inline constexpr QLatin1StringView loaderListPath("/v2/versions/loader/1.21.11");

// The pin's check: a component list, a new instance or a download target is
// pinned when its game is exactly 1.21.11 (whole text, case-sensitive) and it
// has a Fabric loader version.
inline bool isPinned(QStringView minecraftVersion, QStringView fabricLoaderVersion)
{
    return minecraftVersion == gameVersion && !fabricLoaderVersion.isEmpty();
}

// Whether the pin lets a component list hold this component at this version:
// the game and the intermediary mappings only at the pinned game version, the
// Fabric loader and LWJGL 3 at any version, nothing else.
inline bool allowsComponent(QStringView uid, QStringView version)
{
    if (uid == minecraftUid || uid == intermediaryUid)
        return version == gameVersion;
    return uid == loaderUid || uid == lwjglUid;
}

}  // namespace Fabric12111
