#pragma once

// Readers of the Modrinth API's project and version objects.

#include "platforms/ModPlatform.h"

#include <QJsonObject>
#include <QString>

#include <expected>

namespace Modrinth {

std::expected<void, QString> readIndexedPack(ModPlatform::IndexedPack& pack, const QJsonObject& object);
std::expected<void, QString> readExtraPackData(ModPlatform::IndexedPack& pack, const QJsonObject& object);
// A version without game versions, files or a download address reads as a
// default record (no download address) rather than as an error.
std::expected<ModPlatform::IndexedVersion, QString> readIndexedVersion(const QJsonObject& object,
                                                                      const QString& preferredHashType,
                                                                      const QString& preferredFileName);

QString projectTypeName(ModPlatform::ResourceType type);
bool isSideSupported(const QString& side);

// Modrinth's game version names as the game shows them ("1.20.5-pre1" gives
// "1.20.5 Pre-Release 1").
QString gameVersionDisplayName(const QString& name);

}  // namespace Modrinth
