#pragma once

#include "core/archives/ModdedJar.h"

#include <QList>
#include <QString>

#include <expected>

class Mod;

namespace VRKZip {

// The instance's jar mods laid over the game jar; see core/archives/ModdedJar.h.
std::expected<void, QString> createModdedJar(const QString& sourceJarPath, const QString& targetJarPath,
                                             const QList<Mod*>& mods);

// What the modded jar needs of each mod, read here so the jar can be built on another thread.
QList<JarMod> jarModsOf(const QList<Mod*>& mods);

}  // namespace VRKZip
