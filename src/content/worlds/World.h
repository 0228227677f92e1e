#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace nbt {
class tag_compound;
class value;
}

struct GameType {
    Q_DECLARE_TR_FUNCTIONS(GameType)
public:
    enum Type : std::int8_t { Unknown = -1, Survival = 0, Creative = 1, Adventure = 2, Spectator = 3 };

    GameType() = default;
    explicit GameType(std::optional<int> raw);

    QString toTranslatedString() const;
    QString toLogString() const;

    Type type = Unknown;
    std::optional<int> rawValue;
};

// One saved world: a folder or a zip file holding a level.dat.
class World {
public:
    World() = default;
    explicit World(const QFileInfo& file);

    void setLocation(const QFileInfo& file);
    // Reads level.dat once.
    void load();
    void readFromZip(const QFileInfo& file);
    void readFromFolder(const QFileInfo& folder);
    void readLevelDat(const QByteArray& bytes);
    void setSize(int64_t bytes) { m_size = bytes; }

    bool isSymbolicLink(const QString& basePath) const;
    bool hasExtraHardLinks() const;

    // Writes the new name into level.dat, then moves the folder to a free name.
    bool rename(const QString& newName);
    // Copies or unpacks the world into a new folder of targetFolder; renames the
    // copy when a name other than the level name is given. Refused (false,
    // nothing written) when the world's level data cannot be read. A failed
    // folder copy puts its reason in error, when given.
    bool install(const QString& targetFolder, const QString& name = QString(), QString* error = nullptr);
    bool destroy();
    bool resetIcon();

    bool loaded() const { return m_loaded; }
    QFileInfo location() const { return m_location; }
    QString zipPrefix() const { return m_zipPrefix; }
    QString folderName() const { return m_folderName; }
    QString levelName() const { return m_levelName; }
    QString iconPath() const { return m_iconPath; }
    QDateTime levelDatTime() const { return m_levelDatTime; }
    QDateTime lastPlayed() const { return m_lastPlayed; }
    int64_t sizeOnDisk() const { return m_size; }
    int64_t seed() const { return m_seed; }
    GameType gameType() const { return m_gameType; }
    // Whether load() found level.dat and read its level data; a zip world is
    // valid once its level.dat entry could be read, parsed or not.
    bool levelDataRead() const { return m_levelDataRead; }
    bool isValid() const { return m_valid; }
    bool valid() const { return m_valid; }

    bool operator==(const World& other) const { return m_valid == other.m_valid && m_folderName == other.m_folderName; }

private:
    bool m_loaded = false;
    QFileInfo m_location;
    QString m_zipPrefix;
    QString m_folderName;
    QString m_levelName;
    QString m_iconPath;
    QDateTime m_levelDatTime;
    QDateTime m_lastPlayed;
    int64_t m_size = 0;
    int64_t m_seed = 0;
    GameType m_gameType;
    bool m_valid = false;
    bool m_levelDataRead = false;
};

// The most a level.dat (or world_gen_settings.dat) may take once inflated, and
// the most read of its file: a small file must not build a huge tree.
inline constexpr qsizetype kMaxLevelDatSize = qsizetype(32) << 20;

// The root compound of a gzip level.dat with an empty root name, or null.
std::unique_ptr<nbt::tag_compound> parseLevelDat(const QByteArray& gzipped);
std::optional<int64_t> readLongTag(const nbt::value& parent, const char* key);
int64_t seedFromWorldGenSettings(const QByteArray& gzipped);
QString worldFilePath(const QFileInfo& world, const QString& relativePath);
QByteArray readWorldFile(const QFileInfo& world, const QString& relativePath);

// Uncompressed NBT of the root, or empty when it cannot be written.
QByteArray serializeLevelDat(const nbt::tag_compound& root);
bool writeLevelDat(const QFileInfo& worldFolder, const QByteArray& nbtBytes);

// Gzip inflate that gives up past maxSize bytes of output.
bool gzipInflateBounded(const QByteArray& compressed, QByteArray& out, qsizetype maxSize);
