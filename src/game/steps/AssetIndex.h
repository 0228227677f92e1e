#pragma once

#include "tasks/QObjectPtr.h"
#include "net/NetJob.h"
#include "net/Request.h"

#include <QDir>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <functional>

// One object of an asset index: its content's SHA-1 and size.
struct AssetEntry {
    QString hash;
    qint64 size = 0;
    // The name the index gives it ("minecraft/sounds/..."), which a person
    // knows it by; the first of several that share the object.
    QString name = QString();

    // "ab/abcdef...": the object's place in the store.
    QString relativePath() const;
    // "assets/objects/" + relativePath()
    QString localPath() const;
    QUrl downloadUrl() const;
    // Whether the object needs a download: its hash is hex and the store lacks
    // it or holds it with another size. Reads the disk.
    bool needsDownload() const;
    // The object's download from the asset server at `baseUrl`.
    Net::Request::Ptr makeRequest(const QString& baseUrl) const;
    // Null when the object needs no download (present with its size, or a hash that is no hex).
    Net::Request::Ptr makeDownload() const;
};

// A parsed asset index: objects by name, and where the game reads them from.
struct AssetIndex {
    QString id;
    QMap<QString, AssetEntry> objects;
    bool isVirtual = false;
    bool mapToResources = false;

    // The objects that need a download, each once however many names share
    // it, in the index's order; empty when
    // `cancelled` said so. Reads the disk, so any thread may call it.
    QList<AssetEntry> missingObjects(const std::function<bool()>& cancelled = {}) const;
    // One job of the missing objects' downloads, not started; null when every
    // object is present. Reads the disk: the launch's asset step looks on a
    // worker instead and queues the requests in turns.
    NetJob::Ptr makeDownloadJob() const;
};

namespace AssetFolders {

// Whether an index id may name files: not empty, ".", ".." and without separators.
bool isUsableId(const QString& id);
bool readAssetIndex(const QString& id, const QString& path, AssetIndex& index);
// "ResourceURLOverride" when set, else the build's asset object server.
QString assetBaseUrl();
QDir getAssetsDir(const QString& id, const QString& resourcesFolder);
// Copies the index's objects into its virtual (or resources) folder; false when
// that cannot be done or `cancelled` said so. Logs one summary line.
bool reconstructAssets(const QString& id, const QString& resourcesFolder, const std::function<bool()>& cancelled = {});

}  // namespace AssetFolders
