#pragma once

// Readers of the CurseForge API's mod and file objects.

#include "platforms/ModPlatform.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

namespace Flame {

std::expected<void, QString> readIndexedPack(ModPlatform::IndexedPack& pack, const QJsonObject& object);
std::expected<ModPlatform::IndexedVersion, QString> readIndexedVersion(const QJsonObject& object);
// Replaces the pack's versions, newest first; a failed read leaves the pack unchanged.
std::expected<void, QString> readIndexedVersions(ModPlatform::IndexedPack& pack, const QJsonArray& files);
ModPlatform::ResourceType resourceTypeFromClassId(int classId);

// A page of a project's file list ({"data": [...], "pagination": {...}}).
struct FileListPage {
    QList<ModPlatform::IndexedVersion> files;  // read by readIndexedVersion, in reply order
    QStringList givenFileNames;                 // each file's "fileName" as the reply gave it, before cleaning
    qint64 index = 0;
    qint64 resultCount = 0;
    qint64 totalCount = 0;
};
// The page read straight from the reply's bytes, without a JSON tree; none
// when the reply holds anything that reading might take otherwise than the
// parsed tree's readers (bad JSON, a file that fails, an unusual number):
// the caller then parses the reply and reads the tree, with its errors.
std::optional<FileListPage> readFileListPage(const QByteArray& reply);

}  // namespace Flame
