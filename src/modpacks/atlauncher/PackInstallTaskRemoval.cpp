// Removal of stale files when a pack is installed over an existing instance.

#include "modpacks/atlauncher/PackInstallTask.h"

#include "core/DirListing.h"
#include "core/FileSystem.h"
#include "core/archives/ArchiveReader.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace ATLauncher {

namespace {

// Picks the folder a rule's target is relative to. An unrecognised base only causes a warning and
// counts as the game folder, so its rule still applies: base "config" with target "a.cfg" means
// config/a.cfg, while base "root" or an unrecognised one means a.cfg directly in the game folder.
QString basePathFor(const QString& gameFolder, const QString& base)
{
    if (base == u"root")
        return gameFolder;
    if (base == u"config")
        return FS::combinePath(gameFolder, QStringLiteral("config"));
    qWarning() << "Unrecognised base path" << base;
    return gameFolder;
}

// Takes its argument by value because replace changes the string in place, so the rule itself
// keeps its tokens. "mods%s%a.jar" becomes "mods/a.jar".
QString expandSeparatorTokens(QString target)
{
    return target.replace(QStringLiteral("%s%"), QStringLiteral("/"));
}

// True when no symbolic link stands between the game folder and path (path included).
bool reachedWithoutLinks(const QString& gameFolder, const QString& path)
{
    const QString relative = QDir(gameFolder).relativeFilePath(path);
    if (relative.startsWith(QStringLiteral("..")))
        return false;
    // The game folder itself may lie behind a link, so it is resolved first and only the part
    // below it must resolve to itself. If the game folder resolves to /data/game, its mods folder
    // passes when it resolves to /data/game/mods and fails when it links elsewhere.
    const QString resolvedGame = VRKZip::resolvedPath(gameFolder);
    if (resolvedGame.isEmpty())
        return false;
    return VRKZip::resolvedPath(path) == QDir::cleanPath(resolvedGame + QLatin1Char('/') + relative);
}

}  // namespace

// Works in two passes: the rules are first turned into one set of paths, then that set is deleted.
// A keep rule wins over a delete rule, whether built in or from the manifest. Failed removals are
// not reported.
void PackInstallTask::removeExistingFiles()
{
    setStatus(tr("Deleting existing files..."));
    // Absolute, because the listing's absoluteFilePath results are compared with the keep paths as
    // plain text.
    const QString gameFolder = QDir(FS::combinePath(stagingPath(), QStringLiteral("minecraft"))).absolutePath();

    QList<ManifestDelete> filesToDelete = packManifest.deletes.files;
    QList<ManifestDelete> foldersToDelete{ { QStringLiteral("root"), QStringLiteral("mods%s%") },
                                           { QStringLiteral("root"), QStringLiteral("configs%s%") },
                                           { QStringLiteral("root"), QStringLiteral("bin%s%") } };
    foldersToDelete += packManifest.deletes.folders;
    QList<ManifestKeep> filesToKeep{ { QStringLiteral("root"), QStringLiteral("mods%s%PortalGunSounds.pak") },
                                     { QStringLiteral("root"), QStringLiteral("config%s%NEI.cfg") },
                                     { QStringLiteral("root"), QStringLiteral("options.txt") },
                                     { QStringLiteral("root"), QStringLiteral("servers.dat") } };
    filesToKeep += packManifest.keeps.files;
    QList<ManifestKeep> foldersToKeep{ { QStringLiteral("root"), QStringLiteral("mods%s%rei_minimap%s%") },
                                       { QStringLiteral("root"), QStringLiteral("mods%s%VoxelMods%s%") } };
    foldersToKeep += packManifest.keeps.folders;

    // Full paths of the keep rules: files exactly, folders as text prefixes.
    QStringList keptFiles;
    for (const auto& keep : filesToKeep)
        keptFiles << FS::combinePath(basePathFor(gameFolder, keep.base), expandSeparatorTokens(keep.target));
    QStringList keptFolders;
    for (const auto& keep : foldersToKeep)
        keptFolders << FS::combinePath(basePathFor(gameFolder, keep.base), expandSeparatorTokens(keep.target));
    const auto isKept = [&](const QString& path) {
        if (keptFiles.contains(path))
            return true;
        return std::any_of(keptFolders.begin(), keptFolders.end(),
                           [&](const QString& folder) { return path.startsWith(folder); });
    };
    // A folder that holds a kept path stays with it.
    const auto holdsKept = [&](const QString& folder) {
        // The added slash limits the match to whole names: mods/a holds mods/a/x.cfg but not
        // mods/ab/x.cfg. For keep folders the test below runs both ways, so a folder equal to or
        // inside a kept one stays as well.
        const QString prefix = folder + QLatin1Char('/');
        return std::any_of(keptFiles.begin(), keptFiles.end(), [&](const QString& p) { return p.startsWith(prefix); }) ||
               std::any_of(keptFolders.begin(), keptFolders.end(),
                           [&](const QString& p) { return p.startsWith(prefix) || prefix.startsWith(p); });
    };

    QSet<QString> doomed;
    for (const auto& rule : filesToDelete) {
        const QString target = expandSeparatorTokens(rule.target);
        // A target that cannot be combined with its base skips this rule alone; the others still
        // run.
        auto path = FS::safeCombinePath(basePathFor(gameFolder, rule.base), target);
        if (!path) {
            qWarning() << path.error() << target;
            continue;
        }
        if (!isKept(*path))
            doomed.insert(*path);
    }
    for (const auto& rule : foldersToDelete) {
        const QString target = expandSeparatorTokens(rule.target);
        auto folder = FS::safeCombinePath(basePathFor(gameFolder, rule.base), target);
        if (!folder) {
            qWarning() << folder.error() << target;
            continue;
        }
        // An instance's folder may link to another instance's: never list through a link.
        if (!QFileInfo(*folder).isDir() || !reachedWithoutLinks(gameFolder, *folder))
            continue;
        for (const QFileInfo& entry : DirListing(*folder, DirListing::IteratorFlag::Recursive |
                                                              DirListing::IteratorFlag::ResolveSymlinks)) {
            const QString path = entry.absoluteFilePath();
            if (!isKept(path))
                doomed.insert(path);
        }
    }

    // Files and links first, then the folders left empty, deepest first.
    QStringList folders;
    for (const QString& path : std::as_const(doomed)) {
        const QFileInfo info(path);
        // Checks the parent and not the path itself: a link inside the game folder may be removed,
        // whereas something found behind a link is left alone.
        if (!reachedWithoutLinks(gameFolder, info.absolutePath()))
            continue;
        // isDir follows links, so a link to a folder needs the second test to reach the remove
        // branch, which takes away the link and not its target.
        if (info.isDir() && !info.isSymLink())
            folders << path;
        else
            QFile::remove(path);
    }
    // rmdir removes only empty folders, so children must go before parents: mods/a/b has more
    // slashes than mods/a and is tried first.
    std::sort(folders.begin(), folders.end(),
              [](const QString& a, const QString& b) { return a.count(QLatin1Char('/')) > b.count(QLatin1Char('/')); });
    for (const QString& folder : std::as_const(folders)) {
        if (!holdsKept(folder))
            QDir().rmdir(folder);
    }
}

}  // namespace ATLauncher
