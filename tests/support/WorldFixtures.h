/*
 * Builds world data in memory, from NBT trees to gzipped bytes, and writes world folders and zip
 * archives to disk for tests to read. levelDat chains levelTree, nbtBytes and gzipped in that
 * order; its bytes can then go to makeWorldFolder or into an entry for makeZip. serversFile stops
 * after nbtBytes, so a server list stays uncompressed. The functions share no state, and those
 * that write take their target from the caller.
 */
#pragma once

// Level files and world folders and zips written by the world tests.

#include "core/GZip.h"
#include "core/archives/ArchiveWriter.h"
#include "libraries/nbt/nbt_tags.h"
#include "support/TestFiles.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QPair>
#include <QString>

#include <sstream>

namespace WorldFixtures {

inline QByteArray nbtBytes(const nbt::tag_compound& root, const std::string& rootName = "")
{
    std::ostringstream os;
    nbt::io::writeTag(rootName, root, os, nbt::endian::big);
    const std::string s = os.str();
    // The size is passed along because binary NBT contains zero bytes, at which a conversion from
    // a plain C string would stop.
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// A servers.dat listing (name, address) pairs in order.
inline QByteArray serversFile(const QList<QPair<QString, QString>>& servers)
{
    nbt::tag_list list;
    for (const auto& [name, ip] : servers)
        list.pushBack(nbt::value(nbt::tag_compound{ { "name", name.toStdString() }, { "ip", ip.toStdString() } }));
    return nbtBytes(nbt::tag_compound{ { "servers", nbt::value(std::move(list)) } });
}

inline QByteArray gzipped(const QByteArray& plain)
{
    QByteArray out;
    gzipDeflate(plain, out);
    return out;
}

// A level.dat shaped like the game's, with the given Data entries.
inline nbt::tag_compound levelTree(const QString& levelName, int gameType = 0, qint64 lastPlayed = 1700000000000,
                                   qint64 seed = 42)
{
    // The casts pick the tag type: 32-bit values become int tags, 64-bit ones long tags and the
    // 8-bit Snapshot a byte tag. Dropping a cast could change the type a reader finds.
    nbt::tag_compound data{
        { "LevelName", levelName.toStdString() },
        { "GameType", std::int32_t(gameType) },
        { "LastPlayed", std::int64_t(lastPlayed) },
        { "RandomSeed", std::int64_t(seed) },
        { "DataVersion", std::int32_t(3465) },
        { "SpawnX", std::int32_t(-12) },
        { "Version", nbt::value(nbt::tag_compound{ { "Name", "1.20.1" }, { "Snapshot", std::int8_t(0) } }) },
        { "GameRules", nbt::value(nbt::tag_compound{ { "doDaylightCycle", "true" } }) },
        { "ServerBrands", nbt::value(nbt::tag_list{ std::string("vanilla") }) },
    };
    return nbt::tag_compound{ { "Data", nbt::value(std::move(data)) } };
}

inline QByteArray levelDat(const QString& levelName, int gameType = 0, qint64 lastPlayed = 1700000000000,
                           qint64 seed = 42)
{
    return gzipped(nbtBytes(levelTree(levelName, gameType, lastPlayed, seed)));
}

// A world folder holding level.dat (and a region file).
inline QString makeWorldFolder(const QString& parent, const QString& folder, const QByteArray& level)
{
    const QString path = QDir(parent).filePath(folder);
    TestFiles::write(QDir(path).filePath("level.dat"), level);
    TestFiles::write(QDir(path).filePath("region/r.0.0.mca"), QByteArray(3000, 'r'));
    return path;
}

// A zip with the given entries, in this order.
inline bool makeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries)
{
    VRKZip::ArchiveWriter writer(path);
    if (!writer.open())
        return false;
    for (const auto& [name, data] : entries) {
        // Gives up at the first entry that cannot be added, before close is reached. True
        // therefore means that opening, each entry and closing all worked.
        if (!writer.addFile(name, data))
            return false;
    }
    return writer.close().has_value();
}

} // namespace WorldFixtures
