#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QJsonObject>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <expected>
#include <vector>

namespace Modrinth {

// One accepted file entry of a pack index.
struct PackFile {
    QString path;
    QCryptographicHash::Algorithm hashAlgorithm = QCryptographicHash::Sha512;
    QByteArray hash;
    // The index's SHA-1, checked beside the SHA-512 when given.
    QByteArray sha1;
    // The declared size in bytes; -1 when the index gives none.
    qint64 fileSize = -1;
    QQueue<QUrl> downloads;
    bool required = true;
};

// The pack gate: the refusal text, or empty when the pack targets 1.21.11
// with the Fabric loader and nothing else.
QString checkPackTarget(const QJsonObject& dependencies);

// What one reading of "modrinth.index.json" yields.
struct PackIndex {
    QString versionId;
    QString name;
    QString minecraftVersion;
    QString fabricVersion;
    std::vector<PackFile> required;
    std::vector<PackFile> optional;  // in index order, not yet chosen
};

// Reads the index at path. With takePackData the pack data is read and the
// gate applied. Errors are the texts shown behind the task's own heading.
// On failure, *partial (when given) holds what was read before the error.
std::expected<PackIndex, QString> readIndexFile(const QString& path, bool takePackData,
                                                PackIndex* partial = nullptr);

// The refusal text when the paths of a pack's files cannot all be files at
// once: a path naming a folder, two spellings of one path, a file that is
// also the folder of another. Empty when they can. Paths are compared cleaned.
QString checkFilePaths(const QStringList& paths);

// Whether a download address may be used at all: http or https with a host.
bool isUsableDownload(const QUrl& url);

}  // namespace Modrinth
