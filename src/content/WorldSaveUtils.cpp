/*
 * Finds the world folder in a zip or directory by locating its level.dat, then records the
 * folder's name and whether it lay inside "saves". Folders are searched through findLevelDat, zips
 * through their list of paths, and both end in store().
 */
#include "content/WorldSaveUtils.h"

#include "content/ContentArchive.h"
#include "content/WorldSave.h"
#include "core/FileSystem.h"

#include <QDebug>

namespace WorldSaveUtils {

namespace {

void store(WorldSave& save, const LevelDat& found)
{
    // The name goes in first: valid() looks at the format alone, so a reader that sees a newly
    // valid save also finds its name.
    save.setSaveDirName(found.folderName);
    save.setSaveFormat(found.insideSaves ? WorldSaveFormat::MULTI : WorldSaveFormat::SINGLE);
}

}  // namespace

bool process(WorldSave& save)
{
    switch (save.type()) {
    case ResourceLayout::ZIPFILE:
        return processZIP(save);
    case ResourceLayout::FOLDER:
        return processFolder(save);
    default:
        qWarning() << "Invalid type for world save parse task!";
        return false;
    }
}

std::optional<LevelDat> findLevelDat(const QDir& dir, bool insideSaves)
{
    QDir listing(dir);
    // AllEntries also lists "." and "..", which is why the loop has to deal with the parent.
    listing.setFilter(QDir::AllEntries);
    listing.setSorting(QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : listing.entryInfoList()) {
        // The searched folder's parent is never part of the save.
        if (!entry.isDir() || entry.fileName() == QLatin1String(".."))
            continue;
        // Sorting matters here: "Alpha" with a level.dat is found before "saves" is reached, while
        // "World" comes too late. Passing true keeps the search from descending a second time.
        if (!insideSaves && entry.fileName() == QLatin1String("saves"))
            return findLevelDat(QDir(entry.filePath()), true);
        const QFileInfo levelDat(FS::combinePath(entry.filePath(), QStringLiteral("level.dat")));
        if (levelDat.exists() && levelDat.isFile())
            return LevelDat{insideSaves, entry.fileName()};
    }
    return std::nullopt;
}

bool processFolder(WorldSave& save)
{
    const std::optional<LevelDat> found = findLevelDat(QDir(save.fileinfo().filePath()), false);
    if (!found)
        return false;
    store(save, *found);
    return true;
}

bool processZIP(WorldSave& save)
{
    auto files = ContentArchive::collectFiles(save.fileinfo().filePath(), true);
    if (!files)
        return false;
    const bool insideSaves = ContentArchive::exists(*files, QStringLiteral("/saves"));
    for (QString path : *files) {
        if (insideSaves) {
            if (!path.startsWith(QLatin1String("saves/"), Qt::CaseInsensitive))
                continue;
            // Six is the length of "saves/", so both layouts look alike from here on.
            path.remove(0, 6);
        }
        if (!path.endsWith(QLatin1String("/level.dat"), Qt::CaseInsensitive))
            continue;
        // "World/level.dat" splits into "World" and "level.dat" and is taken; "a/World/level.dat"
        // leaves "World/level.dat" after the first slash and is passed over as too deep.
        const qsizetype slash = path.indexOf(QLatin1Char('/'));
        if (path.mid(slash + 1) != QLatin1String("level.dat"))
            continue;
        store(save, LevelDat{insideSaves, path.left(slash)});
        return true;
    }
    return false;
}

bool validate(const QFileInfo& file)
{
    WorldSave save(file);
    return process(save) && save.valid();
}

}  // namespace WorldSaveUtils
