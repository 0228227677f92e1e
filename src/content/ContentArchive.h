#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>
#include <optional>

// Reading content archives (mod jars, packs, saves) for the parsers. A plain
// zip is read through its central directory, inflating only the entries asked
// for; any other archive, or a zip whose directory cannot be read, is walked
// with libarchive. Both give the same entries in the same order.
namespace ContentArchive {

// No metadata file, pack text or icon comes near this; larger entries count as unreadable.
inline constexpr qint64 kMaxEntryBytes = 16 * 1024 * 1024;

class Entry {
public:
    virtual ~Entry() = default;
    // The path as the archive stores it, UTF-8.
    virtual QByteArrayView rawName() const = 0;
    QString filename() const { return QString::fromUtf8(rawName()); }
    virtual bool isFile() const = 0;
    // The whole data, at most kMaxEntryBytes of it.
    std::expected<QByteArray, QString> readAll() { return read(kMaxEntryBytes); }
    // The whole data, refused ("Entry is too large") past limit bytes: by the
    // header's size first, then as the data is decompressed.
    virtual std::expected<QByteArray, QString> read(qint64 limit) = 0;
    virtual std::expected<void, QString> skip() = 0;
};

// Answers true to stop the walk, false to go on, or an error that ends it.
using Visitor = std::function<std::expected<bool, QString>(Entry&)>;

std::expected<void, QString> walk(const QString& archivePath, const Visitor& visit);
// The general walk alone, whatever the archive is.
std::expected<void, QString> walkWithLibarchive(const QString& archivePath, const Visitor& visit);

// The first entry of exactly this path; "File not found" when there is none.
std::expected<QByteArray, QString> readFile(const QString& archivePath, const QString& entryPath);

// Every entry's path in archive order (with onlyFiles, regular files only).
std::expected<QStringList, QString> collectFiles(const QString& archivePath, bool onlyFiles);

// Whether a collected list holds the path or something below it; letter case
// ignored, "" "/" and "." always there, ".." never.
bool exists(const QStringList& files, const QString& path);

// A regular file on disk read whole, refused (nothing) past kMaxEntryBytes like an entry.
std::optional<QByteArray> readRegularFile(const QString& path);

}  // namespace ContentArchive
