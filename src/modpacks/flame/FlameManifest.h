/*
 * Data model of a pack manifest, with the functions that fill it from a file or from JSON already
 * parsed.
 */
#pragma once

#include "platforms/ModPlatform.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <expected>

namespace Flame {

struct ManifestLoader {
    QString id;
    bool primary = false;
};

struct ManifestGame {
    QString version;
    QString libraries;
    QList<ManifestLoader> modLoaders;
    // 0 when the manifest recommends nothing usable.
    int recommendedRam = 0;
};

// One pack file; pack, version and targetFolder are filled by the resolution.
struct File {
    int projectId = 0;
    int fileId = 0;
    // Stays true unless the manifest says false.
    bool required = true;
    ModPlatform::IndexedPack pack;
    ModPlatform::IndexedVersion version;
    // Relative to the game folder; the update joins it with the file name to find an old file.
    QString targetFolder = QStringLiteral("mods");
};

struct Manifest {
    QString manifestType;
    int manifestVersion = 0;
    ManifestGame minecraft;
    QString name;
    QString version;
    QString author;
    QMap<int, File> files;  // by file id
    QString overrides;
    // Set as the last step of readManifestV1, so it stays false after a failed first read.
    bool isLoaded = false;
};

std::expected<void, QString> readManifestFile(Manifest& manifest, const QString& path);
std::expected<void, QString> readManifestV1(Manifest& manifest, const QJsonObject& root);
std::expected<void, QString> readManifestGame(ManifestGame& game, const QJsonObject& minecraft);

}  // namespace Flame
