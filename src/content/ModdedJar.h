#pragma once

#include <QList>
#include <QString>

#include <expected>

class Mod;

namespace VRKZip {

// The instance's jar mods laid over the game jar; see core/archives/ModdedJar.h.
std::expected<void, QString> createModdedJar(const QString& sourceJarPath, const QString& targetJarPath,
                                             const QList<Mod*>& mods);

}  // namespace VRKZip
