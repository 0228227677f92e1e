#pragma once

// Mod archives for the studio's tests, written with the project's zip writer:
// a jar from named entries, a fabric.mod.json of an exact size, a nested jar
// chain, and byte patches for headers that lie about sizes.

#include "core/archives/ArchiveWriter.h"
#include "support/TestFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QRandomGenerator>

namespace modjars {

using Entries = QList<QPair<QString, QByteArray>>;

inline bool writeJar(const QString& path, const Entries& entries)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    VRKZip::ArchiveWriter writer(path);
    if (!writer.open())
        return false;
    for (const auto& [name, data] : entries)
        if (!writer.addFile(name, data))
            return false;
    return bool(writer.close());
}

inline QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A jar holding only its metadata, after `filler` other small entries.
inline bool writeModJar(const QString& path, const QJsonObject& metadata, int filler = 0)
{
    Entries entries;
    for (int i = 0; i < filler; ++i)
        entries.append({ QStringLiteral("assets/f%1.txt").arg(i), QByteArray("x") });
    entries.append({ QStringLiteral("fabric.mod.json"), json(metadata) });
    return writeJar(path, entries);
}

// Valid metadata padded with spaces to exactly `size` bytes.
inline QByteArray metadataOfSize(const QJsonObject& metadata, qint64 size)
{
    QByteArray text = json(metadata);
    text.append(QByteArray(size - text.size(), ' '));
    return text;
}

// Replaces every little-endian 32-bit occurrence of `from` with `to`; the count.
inline int patchSize(const QString& path, quint32 from, quint32 to)
{
    QByteArray data = TestFiles::read(path);
    auto le = [](quint32 v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (8 * i)) & 0xff);
        return b;
    };
    const QByteArray a = le(from);
    const QByteArray b = le(to);
    int count = 0;
    for (qsizetype at = data.indexOf(a); at >= 0; at = data.indexOf(a, at + 4)) {
        data.replace(at, 4, b);
        ++count;
    }
    TestFiles::write(path, data);
    return count;
}

// Pads a zip to exactly `size` bytes with an archive comment (the end record's
// comment length patched), so both zip readers still take it. False when the
// file is too large already or more than a comment can hold is missing.
inline bool padWithComment(const QString& path, qint64 size)
{
    QByteArray data = TestFiles::read(path);
    const qint64 missing = size - data.size();
    if (missing < 0 || missing > 65535 || data.size() < 22 || !data.right(22).startsWith("PK\x05\x06"))
        return false;
    const qsizetype lengthAt = data.size() - 2;
    data[lengthAt] = char(missing & 0xff);
    data[lengthAt + 1] = char((missing >> 8) & 0xff);
    data.append(QByteArray(missing, 'c'));
    return TestFiles::write(path, data);
}

// A jar of exactly `size` bytes whose metadata declares `id`: random filler
// keeps it from compressing, a comment makes up the rest.
inline bool writeModJarOfSize(const QString& path, const QString& id, qint64 size)
{
    QByteArray filler(size - 40000, '\0');
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32*>(filler.data()), filler.size() / 4);
    for (qint64 cut = 0; cut < 3; ++cut) {
        if (!writeJar(path, { { "fabric.mod.json", json({ { "id", id }, { "version", "1.0" } }) }, { "filler.bin", filler } }))
            return false;
        const qint64 written = QFileInfo(path).size();
        if (written <= size && size - written <= 65535)
            return padWithComment(path, size);
        filler.chop(written - size + 30000);
    }
    return false;
}

}  // namespace modjars
