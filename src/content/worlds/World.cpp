/*
 * Reads, installs, renames and deletes Minecraft worlds, which are either folders or zip archives
 * holding a level.dat. setLocation() judges a world by its outward shape; load() then reads
 * level.dat once, through readFromFolder() or readFromZip(), which both hand its bytes to
 * readLevelDat(). There the data is inflated up to a size limit, parsed as NBT and searched for
 * name, time, mode and seed. install() depends on those results, while rename() parses the file
 * afresh, edits one tag and writes the whole tree back.
 */
#include "content/worlds/World.h"

#include "content/ContentArchive.h"
#include "core/AtomicSave.h"
#include "core/FileSystem.h"
#include "core/GZip.h"
#include "core/archives/ArchiveExtraction.h"
#include "core/archives/ArchiveReader.h"
#include "libraries/nbt/nbt_tags.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <sstream>

namespace {
const QString kLevelDat = QStringLiteral("level.dat");

bool isZipWorld(const QFileInfo& file)
{
    return file.isFile() && file.suffix() == QLatin1String("zip");
}
} // namespace

// GameType

GameType::GameType(std::optional<int> raw)
{
    if (!raw)
        return;
    // A known number becomes `type`; an unknown one is kept in rawValue alone, so the texts below
    // can show it. With no number both stay unset, which reads as "Undefined".
    if (*raw >= Survival && *raw <= Spectator)
        type = static_cast<Type>(*raw);
    else
        rawValue = raw;
}

QString GameType::toTranslatedString() const
{
    switch (type) {
    case Survival: return tr("Survival");
    case Creative: return tr("Creative");
    case Adventure: return tr("Adventure");
    case Spectator: return tr("Spectator");
    default: break;
    }
    return rawValue ? tr("Unknown (%1)").arg(*rawValue) : tr("Undefined");
}

QString GameType::toLogString() const
{
    switch (type) {
    case Survival: return QStringLiteral("Survival");
    case Creative: return QStringLiteral("Creative");
    case Adventure: return QStringLiteral("Adventure");
    case Spectator: return QStringLiteral("Spectator");
    default: break;
    }
    return rawValue ? QStringLiteral("Unknown (%1)").arg(*rawValue) : QStringLiteral("Undefined");
}

// Reading

bool gzipInflateBounded(const QByteArray& compressed, QByteArray& out, qsizetype maxSize)
{
    return gzipInflate(compressed, out, maxSize);
}

// Returns null for data that does not inflate within the limit, does not parse or has a named
// root.
std::unique_ptr<nbt::tag_compound> parseLevelDat(const QByteArray& gzipped)
{
    QByteArray inflated;
    if (!gzipInflateBounded(gzipped, inflated, kMaxLevelDatSize))
        return nullptr;
    try {
        nbt::io::memory_istream is(inflated.constData(), static_cast<std::size_t>(inflated.size()));
        auto [name, root] = nbt::io::readCompound(is, nbt::endian::big);
        if (!name.empty())
            return nullptr;
        // A structured binding is not moved implicitly on return, and a unique_ptr cannot be
        // copied.
        return std::move(root);
    } catch (const std::exception& e) {
        // Any failure of a damaged file, allocation failures included, is a parse failure.
        qWarning() << "Unable to parse level.dat:" << e.what();
        return nullptr;
    }
}

// A missing key, a parent that is no compound and a value of another type all give nullopt; an Int
// is not widened to a Long.
std::optional<int64_t> readLongTag(const nbt::value& parent, const char* key)
{
    try {
        const nbt::value& found = parent.at(key);
        if (found.getType() != nbt::tag_type::Long)
            return std::nullopt;
        return found.asInt64();
    } catch (const std::out_of_range&) {
        qWarning() << "Long NBT tag" << key << "could not be found.";
    } catch (const std::bad_cast&) {
        qWarning() << "NBT tag" << key << "could not be converted to long.";
    }
    return std::nullopt;
}

int64_t seedFromWorldGenSettings(const QByteArray& gzipped)
{
    auto root = parseLevelDat(gzipped);
    // This file keeps its seed under a lower-case "data", unlike the "Data" of level.dat. Any
    // failure gives 0, which readFromFolder() also takes as no seed.
    if (!root || !root->hasKey("data"))
        return 0;
    return readLongTag(root->valueAt("data"), "seed").value_or(0);
}

QString worldFilePath(const QFileInfo& world, const QString& relativePath)
{
    // An empty result covers a missing file as well as a world that is no folder, so callers need
    // one check for both.
    if (!world.isDir())
        return {};
    const QString path = FS::combinePath(world.absoluteFilePath(), relativePath);
    return QFileInfo::exists(path) ? path : QString();
}

QByteArray readWorldFile(const QFileInfo& world, const QString& relativePath)
{
    const QString path = worldFilePath(world, relativePath);
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A file over the limit is refused, not cut short; the bounded read() below still holds the
    // limit if the file grows in between.
    if (file.size() > kMaxLevelDatSize) {
        qWarning() << "Not reading" << path << ": the file is too large";
        return {};
    }
    return file.read(kMaxLevelDatSize);
}

// World

World::World(const QFileInfo& file)
{
    setLocation(file);
}

// Nothing is parsed here: a zip counts as valid until readFromZip() looks inside, a folder as soon
// as it has a level.dat. Clearing m_loaded makes the next load() read the new location.
void World::setLocation(const QFileInfo& file)
{
    m_location = file;
    m_folderName = file.fileName();
    m_loaded = false;
    m_iconPath.clear();
    if (isZipWorld(file)) {
        m_valid = true;
        return;
    }
    if (file.isDir()) {
        const QDir folder(file.absoluteFilePath());
        const QFileInfo icon(folder.filePath(QStringLiteral("icon.png")));
        if (icon.exists())
            m_iconPath = icon.absoluteFilePath();
        m_valid = QFileInfo::exists(folder.filePath(kLevelDat));
        return;
    }
    m_valid = false;
}

void World::load()
{
    if (m_loaded)
        return;
    if (isZipWorld(m_location))
        readFromZip(m_location);
    else if (m_location.isDir())
        readFromFolder(m_location);
    // Set after a failed read too, so a broken world is not read again on each call.
    m_loaded = true;
}

void World::readFromFolder(const QFileInfo& folder)
{
    const QByteArray bytes = readWorldFile(folder, kLevelDat);
    if (bytes.isEmpty()) {
        m_valid = false;
        return;
    }
    m_levelDatTime = QFileInfo(folder.absoluteFilePath()).lastModified();
    readLevelDat(bytes);
    // 0 means no seed was found or the seed really is 0; either way the separate settings file is
    // asked, and without one the value stays 0.
    if (m_seed == 0) {
        const QByteArray settings = readWorldFile(folder, QStringLiteral("data/minecraft/world_gen_settings.dat"));
        if (!settings.isEmpty())
            m_seed = seedFromWorldGenSettings(settings);
    }
}

void World::readFromZip(const QFileInfo& file)
{
    m_valid = false;
    QString levelDatPath;
    VRKZip::ArchiveReader archive(file.absoluteFilePath());
    auto walked = archive.walkEntries([&](VRKZip::ArchiveReader::File* entry) -> std::expected<bool, QString> {
        const QString path = entry->filename();
        const QString name = path.section(QLatin1Char('/'), -1);
        if (name.compare(kLevelDat, Qt::CaseInsensitive) != 0)
            return false;
        // What stands before level.dat is the world's root inside the archive:
        // "Saves/Home/level.dat" gives "Saves/Home/", and a level.dat at the top gives an empty
        // prefix. install() extracts from there. The match ignores case, which does not alter the
        // length to chop.
        m_zipPrefix = path.chopped(kLevelDat.size());
        m_levelDatTime = entry->dateTime();
        if (entry->size() > kMaxLevelDatSize)
            return std::unexpected(QStringLiteral("level.dat is too large"));
        levelDatPath = path;
        return true;
    });
    // The declared size may lie: the data is read by a reader that counts
    // what it inflates and gives up past its bound.
    std::expected<QByteArray, QString> data = std::unexpected(QString());
    if (walked && !levelDatPath.isEmpty()) {
        data = ContentArchive::readFile(file.absoluteFilePath(), levelDatPath);
        if (!data)
            walked = std::unexpected(data.error());
    }
    if (!walked) {
        qWarning() << "Failed to read world from zip:" << walked.error();
        return;
    }
    if (levelDatPath.isEmpty())
        return;
    readLevelDat(*data);
    // An archive with a level.dat counts as valid even when readLevelDat() rejected the contents,
    // so install() asks for m_levelDataRead as well.
    m_valid = true;
}

void World::readLevelDat(const QByteArray& bytes)
{
    auto root = parseLevelDat(bytes);
    if (!root) {
        m_valid = false;
        return;
    }
    const nbt::value* dataPtr = nullptr;
    try {
        dataPtr = &root->valueAt("Data");
    } catch (const std::exception& e) {
        qWarning() << "Unable to read NBT tags from " << m_folderName << ": " << e.what();
        m_valid = false;
        return;
    }
    const nbt::value& data = *dataPtr;
    m_valid = data.getType() == nbt::tag_type::Compound;
    m_levelDataRead = m_valid;
    if (!m_valid)
        return;
    const auto& compound = data.get().as<nbt::tag_compound>();

    // The fallback when LevelName is missing or not a string; for an archive this is its file
    // name, ".zip" included.
    m_levelName = m_folderName;
    try {
        const nbt::value& name = data.at("LevelName");
        if (name.getType() == nbt::tag_type::String)
            m_levelName = QString::fromStdString(name.asString());
    } catch (const std::out_of_range&) {
        qWarning() << "String NBT tag" << "LevelName" << "could not be found.";
    } catch (const std::bad_cast&) {
        qWarning() << "NBT tag" << "LevelName" << "could not be converted to string.";
    }

    // LastPlayed counts milliseconds since 1970. The fallback time is noted by the callers, which
    // must set it before calling this method.
    if (auto played = readLongTag(data, "LastPlayed"))
        m_lastPlayed = QDateTime::fromMSecsSinceEpoch(*played);
    else
        m_lastPlayed = m_levelDatTime;

    m_gameType = GameType();
    try {
        const nbt::value& mode = data.at("GameType");
        if (mode.getType() == nbt::tag_type::Int)
            m_gameType = GameType(mode.asInt32());
    } catch (const std::out_of_range&) {
        qWarning() << "Int NBT tag" << "GameType" << "could not be found.";
    } catch (const std::bad_cast&) {
        qWarning() << "NBT tag" << "GameType" << "could not be converted to int.";
    }

    // WorldGenSettings is asked before RandomSeed. The optional keeps a stored seed of 0 apart
    // from a missing one, so a real 0 does not fall through to the older key's value.
    std::optional<int64_t> seed;
    if (compound.hasKey("WorldGenSettings"))
        seed = readLongTag(compound.valueAt("WorldGenSettings"), "seed");
    if (!seed)
        seed = readLongTag(data, "RandomSeed");
    m_seed = seed.value_or(0);

    qDebug() << "World Name:" << m_levelName;
    qDebug() << "Last Played:" << m_lastPlayed.toString(Qt::TextDate);
    if (seed)
        qDebug() << "Seed:" << *seed;
    qDebug() << "Size:" << m_size;
    qDebug() << "GameType:" << m_gameType.toLogString();
}

bool World::isSymbolicLink(const QString& basePath) const
{
    const QFileInfo here(m_location.absoluteFilePath());
    if (here.isSymLink())
        return true;
    const QDir base(basePath);
    const QString canonicalBase = QFileInfo(basePath).canonicalFilePath();
    const QString canonical = here.canonicalFilePath();
    // Both sides are judged against the base in the same form, so an instance
    // folder that is itself reached through a link flags nothing.
    const QString relative = base.relativeFilePath(here.absoluteFilePath());
    // If /a links to /b and the base is /a/saves, the world W gives "W" on both sides. If the base
    // is /a and only /a/saves links to /c, "saves/W" differs from "../c/W" and the world is
    // flagged.
    const QString canonicalRelative =
        canonicalBase.isEmpty() || canonical.isEmpty() ? relative : QDir(canonicalBase).relativeFilePath(canonical);
    return relative != canonicalRelative;
}

bool World::hasExtraHardLinks() const
{
    // For a folder the link count of its level.dat stands for the whole world.
    if (m_location.isDir())
        return FS::hardLinkCount(QDir(m_location.absoluteFilePath()).filePath(kLevelDat)) > 1;
    return FS::hardLinkCount(m_location.absoluteFilePath()) > 1;
}

// File operations

QByteArray serializeLevelDat(const nbt::tag_compound& root)
{
    try {
        std::ostringstream os;
        nbt::io::writeTag("", root, os, nbt::endian::big);
        if (!os)
            return {};
        const std::string bytes = os.str();
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    } catch (const std::exception& e) {
        qWarning() << "Unable to serialize level.dat:" << e.what();
        return {};
    }
}

bool writeLevelDat(const QFileInfo& worldFolder, const QByteArray& nbtBytes)
{
    // The path is empty unless level.dat already exists, so this replaces the file but does not
    // create one in a folder without it.
    const QString path = worldFilePath(worldFolder, kLevelDat);
    if (path.isEmpty())
        return false;
    QByteArray compressed;
    if (!gzipDeflate(nbtBytes, compressed))
        return false;
    const auto saved = FS::saveFile(path, compressed);
    if (!saved)
        qWarning().noquote() << saved.error();
    return saved.has_value();
}

bool World::rename(const QString& newName)
{
    const QFileInfo here(m_location.absoluteFilePath());
    if (here.isFile())
        return false;
    auto tree = parseLevelDat(readWorldFile(here, kLevelDat));
    if (!tree || !tree->hasKey("Data", nbt::tag_type::Compound))
        return false;
    // With no free folder name left nothing changes.
    const QString parent = QFileInfo(here.absolutePath()).absoluteFilePath();
    const QString dirName = FS::uniqueDirName(newName, { parent });
    if (dirName.isEmpty())
        return false;

    auto& data = tree->valueAt("Data").get().as<nbt::tag_compound>();
    data.put("LevelName", nbt::value(nbt::tag_string(newName.toStdString())));
    const QByteArray out = serializeLevelDat(*tree);
    if (out.isEmpty() || !writeLevelDat(here, out))
        return false;
    m_levelName = newName;
    // The folder moves last, because `here` must still name it while level.dat is written.
    QDir().rename(here.absoluteFilePath(), FS::combinePath(parent, dirName));
    return true;
}

bool World::install(const QString& targetFolder, const QString& name, QString* error)
{
    if (!m_loaded)
        load();
    // A world whose level.dat cannot be read is not one: nothing lands in the target.
    if (!m_valid || !m_levelDataRead)
        return false;
    // The folder is first named after m_levelName; a different `name` is applied at the end by
    // rename() on the installed copy, which changes its level.dat as well.
    const QString dirName = FS::uniqueDirName(m_levelName, { targetFolder });
    if (dirName.isEmpty())
        return false;
    const QString finalPath = FS::combinePath(targetFolder, dirName);
    if (!FS::ensureFolderPathExists(finalPath))
        return false;

    const QFileInfo here(m_location.absoluteFilePath());
    bool ok = false;
    if (here.isFile()) {
        VRKZip::ArchiveReader archive(here.absoluteFilePath());
        ok = VRKZip::extractSubDir(&archive, m_zipPrefix, finalPath).has_value();
    } else if (here.isDir()) {
        FS::copy copy(here.absoluteFilePath(), finalPath);
        ok = copy();
        if (!ok && error)
            *error = copy.failureText();
    }
    if (!ok) {
        // A half copy holding level.dat would list as a sound world.
        QDir(finalPath).removeRecursively();
        return false;
    }
    if (!name.isEmpty() && name != m_levelName) {
        World installed{ QFileInfo(finalPath) };
        if (installed.isValid())
            installed.rename(name);
    }
    return true;
}

bool World::destroy()
{
    if (!m_valid)
        return false;
    const QString path = m_location.absoluteFilePath();
    if (FS::trash(path))
        return true;
    // isDir() and isFile() follow links, so the link test has to come before both.
    const QFileInfo here(path);
    // A linked world loses only the link, never the original's contents.
    if (here.isSymLink())
        return QFile::remove(path);
    if (here.isDir())
        return QDir(path).removeRecursively();
    if (here.isFile())
        return QFile::remove(path);
    // With no link, folder or file at the path there is nothing to delete, which counts as
    // success.
    return true;
}

bool World::resetIcon()
{
    // setLocation() looks for an icon only in folders, so a zip world ends here. The path is
    // cleared only after the file is gone, so a failed removal can be tried again.
    if (m_iconPath.isEmpty())
        return false;
    if (!QFile::remove(m_iconPath))
        return false;
    m_iconPath.clear();
    return true;
}
