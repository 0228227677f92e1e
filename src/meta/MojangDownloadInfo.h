#pragma once

#include <QMap>
#include <QSharedPointer>
#include <QString>

// One downloadable file with its checksum.
struct MojangDownloadInfo {
    using Ptr = QSharedPointer<MojangDownloadInfo>;
    virtual ~MojangDownloadInfo() = default;

    QString path; // kept only to write it back; never used to place a file
    QString url;
    QString sha1;
    qint32 size = 0;
};

// The explicit downloads of one library: its own jar and native jars by classifier.
struct MojangLibraryDownloadInfo {
    using Ptr = QSharedPointer<MojangLibraryDownloadInfo>;

    MojangDownloadInfo::Ptr artifact;
    QMap<QString, MojangDownloadInfo::Ptr> classifiers;
};

// The asset index download of a game version.
struct MojangAssetIndexInfo : MojangDownloadInfo {
    using Ptr = QSharedPointer<MojangAssetIndexInfo>;

    qint32 totalSize = 0;
    QString id;
    // False when made from a bare asset id rather than a checksummed record.
    bool known = true;
};

// The game's old index for versions that name no asset index.
inline constexpr auto kLegacyAssetIndexUrl =
    "https://piston-meta.mojang.com/mc/assets/legacy/c0fd82e8ce9fbc93119e40d96d5a4e62cfa3f729/legacy.json";
// Old storage of asset indexes by id; the id and ".json" follow.
inline constexpr auto kOldAssetIndexBaseUrl = "https://s3.amazonaws.com/Minecraft.Download/indexes/";
