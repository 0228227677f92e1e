#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <expected>
#include <memory>
#include <optional>

// The central directory of a plain zip file, read without walking the local
// headers: a jar's metadata can then be read by inflating just its entries.
// Anything unusual (zip64, encryption, methods other than stored and deflate,
// data before the archive, inconsistent offsets or counts) makes open() give
// nothing, and the caller takes the general archive walk instead.
class ZipIndex {
public:
    struct Entry {
        QByteArrayView name;  // as stored (in the index's own copy of the directory)
        quint64 localOffset = 0;
        quint64 compressedSize = 0;
        quint64 size = 0;
        quint32 crc = 0;
        quint16 method = 0;
        bool isFile = true;
    };

    static std::optional<ZipIndex> open(const QString& path);
    // The same over bytes in memory (the fuzz target feeds it hostile input).
    static std::optional<ZipIndex> fromBytes(const QByteArray& data);

    // Entries in the order of their local headers, as a sequential reader meets them.
    const QList<Entry>& entries() const { return m_entries; }
    // Whether records of the directory claim overlapping parts of the file
    // (many records naming one local entry, say). Such a zip is damaged:
    // ContentArchive::walk refuses it rather than read shared bytes once per record.
    bool isDamaged() const { return m_damaged; }

    // The entry's data, refused past limit bytes counted as they are inflated.
    std::expected<QByteArray, QString> read(const Entry& entry, qint64 limit) const;

    class Source;

private:
    static std::optional<ZipIndex> build(std::shared_ptr<const Source> source);

    std::shared_ptr<const Source> m_source;
    QByteArray m_directory;
    QList<Entry> m_entries;
    quint64 m_directoryOffset = 0;
    bool m_damaged = false;
};
