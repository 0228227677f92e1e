#include "core/StaleTempFiles.h"

#include "core/FileSystem.h"
#include "core/SavingPaths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace FS {

namespace {

constexpr qsizetype kSuffixLength = 6;

bool isDrawnSuffix(QStringView suffix)
{
    if (suffix.size() != kSuffixLength)
        return false;
    bool allLower = true;
    for (const QChar c : suffix) {
        const char16_t u = c.unicode();
        const bool lower = u >= u'a' && u <= u'z';
        const bool upper = u >= u'A' && u <= u'Z';
        if (!lower && !upper)
            return false;
        allLower = allLower && lower;
    }
    return !allLower;
}

}  // namespace

int removeStaleTempFiles(const QString& savePath)
{
    return removeStaleTempFiles(savePath, namesBeside(savePath));
}

int removeStaleTempFiles(const QString& savePath, const QStringList& namesBeside)
{
    int removed = 0;
    if (namesBeside.isEmpty())
        return removed;
    const QFileInfo target(savePath);
    const QString prefix = target.fileName() + QLatin1Char('.');
    const QDir folder = target.absoluteDir();
    for (const QString& name : namesBeside) {
        if (!name.startsWith(prefix) || !isDrawnSuffix(QStringView(name).mid(prefix.size())))
            continue;
        const QString path = folder.absoluteFilePath(name);
        // Only regular files: a folder or a link of that name is no save's.
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (SavingPaths::isSavingPath(path))
            continue;
        if (QFile::remove(path)) {
            qDebug() << "Removed a temporary file left by an interrupted save:" << path;
            ++removed;
        }
    }
    return removed;
}

}  // namespace FS
