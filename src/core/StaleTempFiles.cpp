/*
 * Sweeps leftover temporary files out of a folder. The overloads for a single save path reduce it
 * to a folder and a file name and hand over to removeStaleTempFilesIn(), which puts each name
 * through the checks in turn: name form, target, file type, save under way.
 */
#include "core/StaleTempFiles.h"

#include "core/FileSystem.h"
#include "core/SavingPaths.h"
#include "core/TemporaryName.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace FS {

int removeStaleTempFiles(const QString& savePath)
{
    return removeStaleTempFiles(savePath, namesBeside(savePath));
}

int removeStaleTempFiles(const QString& savePath, const QStringList& namesBeside)
{
    const QFileInfo target(savePath);
    const QString targetName = target.fileName();
    // A path that ends in "/" has no file name, so there is no target to match.
    if (targetName.isEmpty())
        return 0;
    return removeStaleTempFilesIn(target.absolutePath(), namesBeside,
                                  [&targetName](const QString& name) { return name == targetName; });
}

int removeStaleTempFilesIn(const QString& folderPath, const QStringList& names,
                           const std::function<bool(const QString&)>& isTarget)
{
    int removed = 0;
    const QDir folder(folderPath);
    for (const QString& name : names) {
        const QString targetName = targetOfTemporary(name);
        if (targetName.isEmpty() || !isTarget(targetName))
            continue;
        const QString path = folder.absoluteFilePath(name);
        // Only regular files: a folder or a link of that name is no save's.
        struct stat info {};
        // lstat judges a link itself, not the file it points to.
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        // The full path is needed here, because registered paths are matched as prefixes of it.
        if (SavingPaths::isSavingPath(path))
            continue;
        // A failed removal is logged and left out of the count, and the sweep goes on.
        if (QFile::remove(path)) {
            qDebug() << "Removed a temporary file left by an interrupted save:" << path;
            ++removed;
        } else {
            qWarning() << "Could not remove a temporary file left by an interrupted save:" << path;
        }
    }
    return removed;
}

}  // namespace FS
