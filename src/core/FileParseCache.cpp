/*
 * Stamps files by stat() and keeps one process-wide list of the living parse caches. A cache joins
 * the list when constructed and leaves it when destroyed, and forgetFile() walks the list to drop
 * one path from them all.
 */
#include "core/FileParseCache.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <sys/stat.h>

namespace {

struct Registry {
    QMutex lock;
    QList<FileParseCacheBase*> caches;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

}  // namespace

std::optional<FileStamp> fileStamp(const QString& path)
{
    // stat() directly: a QFileInfo would convert times through the local zone.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileStamp{ qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                      quint64(info.st_ino) };
}

FileParseCacheBase::FileParseCacheBase()
{
    Registry& list = registry();
    QMutexLocker locker(&list.lock);
    list.caches.append(this);
}

FileParseCacheBase::~FileParseCacheBase()
{
    unregister();
}

void FileParseCacheBase::unregister()
{
    Registry& list = registry();
    QMutexLocker locker(&list.lock);
    // The derived and the base destructor both lead here; the second call finds nothing.
    list.caches.removeOne(this);
}

void FileParseCacheBase::forgetFile(const QString& path)
{
    Registry& list = registry();
    // Held through the whole walk, so a cache being destroyed waits in unregister() until its
    // forget() has returned.
    QMutexLocker locker(&list.lock);
    for (FileParseCacheBase* cache : std::as_const(list.caches))
        cache->forget(path);
}

QString FileParseCacheBase::keyOf(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}
