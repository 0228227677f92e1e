/*
 * Lists a folder's record files on each lookup and parses only those that are new or whose
 * identity has changed since the last listing. Both lookups take this path, so an unchanged folder
 * costs one stat per record file and no parsing. The lock is held through listing and parsing, so
 * concurrent callers wait for each other.
 */
#include "platforms/RecordCache.h"

#include <QFile>
#include <QSet>

#include <dirent.h>
#include <sys/stat.h>

namespace Packwiz::V1 {

// The folder's plain ".pw.toml" files (links to files included, hidden ones
// left out) in the order the file system gives them.
QList<RecordCache::FileIdentity> RecordCache::listRecordFiles(const QString& folder)
{
    QList<FileIdentity> files;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return files;
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (!name.endsWith(QLatin1String(".pw.toml")))
            continue;
        // Flags of 0 follow links, so the identity is that of the link's target; a file gone since
        // readdir is skipped.
        struct stat info {};
        if (::fstatat(fd, entry->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode))
            continue;
        files.append({ name, info.st_dev, info.st_ino, info.st_size, qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec });
    }
    ::closedir(dir);
    return files;
}

QList<Mod> RecordCache::records(const QDir& indexDir)
{
    const QMutexLocker locked(&m_lock);
    const QString folder = indexDir.absolutePath();
    const QList<FileIdentity> files = listRecordFiles(folder);
    QHash<QString, ParsedFile>& parsed = m_parsedByFolder[folder];
    QList<Mod> result;
    result.reserve(files.size());
    QSet<QString> present;
    present.reserve(files.size());
    for (const FileIdentity& file : files) {
        present.insert(file.name);
        auto entry = parsed.find(file.name);
        // The identity was taken before the parse, so a file replaced in between is stored under
        // its old identity and parsed again next time.
        if (entry == parsed.end())
            entry = parsed.insert(file.name, { file, readModMetadata(indexDir, file.name) });
        else if (!(entry->identity == file))
            *entry = { file, readModMetadata(indexDir, file.name) };
        result.append(entry->mod);
    }
    parsed.removeIf([&present](const auto& entry) { return !present.contains(entry.key()); });
    // The reference `parsed` dangles after this removal and must not be used below.
    if (parsed.isEmpty())
        m_parsedByFolder.remove(folder);
    return result;
}

Mod RecordCache::findByProjectId(const QDir& indexDir, const QVariant& projectId)
{
    for (const Mod& mod : records(indexDir)) {
        if (mod.projectId == projectId)
            return mod;
    }
    return {};
}

}  // namespace Packwiz::V1
