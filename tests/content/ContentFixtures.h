#pragma once

// Builders of content archives for the parser tests: jars, packs and saves are
// written at test time, never committed.

#include "../core/archives/ArchiveFixtures.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <zlib.h>

namespace ContentFixtures {

using Entries = QList<Fixture::Entry>;

inline QByteArray image(const char* format = "PNG", QSize size = {16, 16})
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(QColor(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

inline void put16(QByteArray& out, quint16 v)
{
    out.append(char(v & 0xff)).append(char(v >> 8));
}
inline void put32(QByteArray& out, quint32 v)
{
    put16(out, quint16(v & 0xffff));
    put16(out, quint16(v >> 16));
}

// A zip of stored entries whose central directory holds the given records:
// each names a local entry (an index into entries) and the name it stores.
inline QByteArray storedZipWithRecords(const QList<QPair<QByteArray, QByteArray>>& entries,
                                       const QList<QPair<int, QByteArray>>& records)
{
    QByteArray out;
    QList<quint32> offsets;
    QList<quint32> crcs;
    for (const auto& [name, data] : entries) {
        offsets.append(quint32(out.size()));
        crcs.append(quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()))));
        put32(out, 0x04034b50);
        put16(out, 20), put16(out, 0), put16(out, 0), put16(out, 0), put16(out, 0);
        put32(out, crcs.last()), put32(out, quint32(data.size())), put32(out, quint32(data.size()));
        put16(out, quint16(name.size())), put16(out, 0);
        out.append(name).append(data);
    }
    const quint32 directoryOffset = quint32(out.size());
    for (const auto& [i, name] : records) {
        const QByteArray& data = entries.at(i).second;
        put32(out, 0x02014b50);
        put16(out, 20), put16(out, 20), put16(out, 0), put16(out, 0), put16(out, 0), put16(out, 0);
        put32(out, crcs.at(i)), put32(out, quint32(data.size())), put32(out, quint32(data.size()));
        put16(out, quint16(name.size())), put16(out, 0), put16(out, 0), put16(out, 0), put16(out, 0);
        put32(out, 0), put32(out, offsets.at(i));
        out.append(name);
    }
    const quint32 directorySize = quint32(out.size()) - directoryOffset;
    put32(out, 0x06054b50);
    put16(out, 0), put16(out, 0), put16(out, quint16(records.size())), put16(out, quint16(records.size()));
    put32(out, directorySize), put32(out, directoryOffset), put16(out, 0);
    return out;
}

// A zip of stored entries whose central directory lists them in directoryOrder
// (indexes into entries); the local headers stay in the given order.
inline QByteArray storedZip(const QList<QPair<QByteArray, QByteArray>>& entries, const QList<int>& directoryOrder)
{
    QList<QPair<int, QByteArray>> records;
    for (int i : directoryOrder)
        records.append({i, entries.at(i).first});
    return storedZipWithRecords(entries, records);
}

// One stored local entry (named recordNames' first) and a central directory of
// one record per name, every record pointing at that entry.
inline QByteArray repeatedRecordZip(const QByteArray& data, const QList<QByteArray>& recordNames)
{
    QList<QPair<int, QByteArray>> records;
    for (const QByteArray& name : recordNames)
        records.append({0, name});
    return storedZipWithRecords({{recordNames.first(), data}}, records);
}

}  // namespace ContentFixtures
