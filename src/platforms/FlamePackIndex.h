#pragma once

// Readers of the CurseForge API's mod and file objects.

#include "platforms/ModPlatform.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <expected>

namespace Flame {

std::expected<void, QString> readIndexedPack(ModPlatform::IndexedPack& pack, const QJsonObject& object);
std::expected<ModPlatform::IndexedVersion, QString> readIndexedVersion(const QJsonObject& object);
// Replaces the pack's versions, newest first; a failed read leaves the pack unchanged.
std::expected<void, QString> readIndexedVersions(ModPlatform::IndexedPack& pack, const QJsonArray& files);
ModPlatform::ResourceType resourceTypeFromClassId(int classId);

}  // namespace Flame
