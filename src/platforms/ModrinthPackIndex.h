#pragma once

// Readers of the Modrinth API's project and version objects.

#include "platforms/ModPlatform.h"

#include <QJsonObject>
#include <QString>

#include <expected>
#include <optional>

namespace Modrinth {

std::expected<void, QString> readIndexedPack(ModPlatform::IndexedPack& pack, const QJsonObject& object);
std::expected<void, QString> readExtraPackData(ModPlatform::IndexedPack& pack, const QJsonObject& object);
// A version without game versions, files or a download address reads as a
// default record (no download address) rather than as an error.
std::expected<ModPlatform::IndexedVersion, QString> readIndexedVersion(const QJsonObject& object,
                                                                      const QString& preferredHashType,
                                                                      const QString& preferredFileName);

// The hits of a search reply ({"hits": [...], ...}) read straight from its
// bytes, each as readIndexedPack reads it into a fresh pack; none when the
// reply holds anything that reading might take otherwise than the parsed
// tree's readers (bad JSON, a hit that fails or warns, an unusual value): the
// caller then parses the reply and reads the tree, with its errors.
std::optional<QList<ModPlatform::IndexedPack>> readSearchReply(const QByteArray& reply);

QString projectTypeName(ModPlatform::ResourceType type);
bool isSideSupported(const QString& side);

// Modrinth's game version names as the game shows them ("1.20.5-pre1" gives
// "1.20.5 Pre-Release 1").
QString gameVersionDisplayName(const QString& name);

}  // namespace Modrinth
