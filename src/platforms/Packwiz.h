#pragma once

// Per-resource metadata files: one TOML file per installed item, named after
// the project's slug, in the content folder's index folder.

#include <QtGlobal>

#include "platforms/ModPlatform.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

namespace Packwiz::V1 {

// The largest record file read or replaced; a record is a few hundred bytes.
constexpr qint64 maxRecordSize = 4 * 1024 * 1024;

// One file's content.
struct Mod {
    QString slug;  // the project's slug or the file's own name; never stored in the file
    QString name;
    QString filename;
    ModPlatform::Side side = ModPlatform::Side::Both;
    ModPlatform::ModLoaderTypes loaders;
    QStringList mcVersions;
    ModPlatform::IndexedVersionType releaseType = ModPlatform::IndexedVersionType::Unknown;

    QString mode;
    QUrl url;
    QString hashFormat;
    QString hash;

    ModPlatform::ResourceProvider provider = ModPlatform::ResourceProvider::Modrinth;
    QVariant fileId;
    QVariant projectId;

    QString versionNumber;
    QList<ModPlatform::Dependency> dependencies;
    bool lockUpdate = false;

    bool isValid() const { return !slug.isEmpty() && !projectId.isNull(); }
};

Mod buildModMetadata(const QDir& indexDir, const ModPlatform::IndexedPack& pack, const ModPlatform::IndexedVersion& version);
// The default (invalid) record on any failure.
Mod readModMetadata(const QDir& indexDir, const QString& slug);
// Replaces the file atomically; logs and writes nothing when the record cannot
// be written. True when the new file is in place.
bool writeModMetadata(const QDir& indexDir, const Mod& mod);
// The same, with the folder's file for the record already known: the name of
// a file of another case to replace, or the record's own file name. Spares a
// listing of the folder per record for a caller that knows its files.
bool writeModMetadata(const QDir& indexDir, const Mod& mod, const QString& resolvedName);
// The first record of the folder with the project id; the default record when
// none has it. Lists the folder on every call: a task that looks up many
// projects reads them through one RecordIndex.
Mod findModMetadataByProjectId(const QDir& indexDir, const QVariant& projectId);
void removeModMetadata(const QDir& indexDir, const QString& slug);
// Removes the temporary files that an interrupted save of a record left in
// the folder (none that is being written now); the number removed. Every
// reader of a whole folder sweeps it (a folder scan, a record index, reading
// all records), from the listing it made anyway.
int removeStaleTemporaryFiles(const QDir& indexDir);
int removeStaleTemporaryFiles(const QDir& indexDir, const QStringList& names);

// Every valid record of the folder in folder order, for callers that look up
// many projects in one pass instead of parsing the folder once per lookup.
QList<Mod> readAllModMetadata(const QDir& indexDir);

// Internal helpers, public for their tests.
QString indexFileName(const QString& slug);
// False for a slug that could name something other than one file of the folder.
bool isSafeSlug(const QString& slug);
QString resolveIndexFileName(const QDir& indexDir, const QString& fileName, bool mustMatch);
// The folder's plain files (links to files included, hidden ones left out), unsorted.
QStringList indexFolderFiles(const QDir& indexDir);
bool gameVersionLess(const QString& a, const QString& b);

}  // namespace Packwiz::V1
