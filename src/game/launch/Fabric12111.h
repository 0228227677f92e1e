#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

// The pin every launch is held to: game version 1.21.11 with the Fabric
// loader. Each check answers an empty text when it passes, else the message
// to show and fail with.
namespace Fabric12111 {

inline constexpr QLatin1StringView gameVersion("1.21.11");
inline constexpr QLatin1StringView minecraftUid("net.minecraft");
inline constexpr QLatin1StringView loaderUid("net.fabricmc.fabric-loader");
inline constexpr QLatin1StringView intermediaryUid("net.fabricmc.intermediary");
inline constexpr QLatin1StringView lwjglUid("org.lwjgl3");
inline constexpr QLatin1StringView loaderListPath("/v2/versions/loader/1.21.11");

// Reads the instance's "vrk-pack.json" and checks it against the pin.
QString validateComponentFile(const QString& instanceRoot);

// The loader version written in the component file; empty when there is none.
QString readInstalledLoaderVersion(const QString& instanceRoot);

// The loader versions the metadata service lists for the pinned game version.
QSet<QString> parseCompatibleLoaderVersions(const QByteArray& body);

}  // namespace Fabric12111
