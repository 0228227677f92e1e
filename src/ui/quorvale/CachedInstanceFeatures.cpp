#include "ui/quorvale/CachedInstanceFeatures.h"

#include "core/FileSystem.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>

#include <sys/stat.h>

namespace {

struct CachedFeatures {
    qint64 stamp = 0;
    QJsonObject object;
};

QHash<QString, CachedFeatures>& cache()
{
    static QHash<QString, CachedFeatures> table;
    return table;
}

QJsonObject readFeatures(const QString& path)
{
    // A regular file only, opened without blocking, within the bound.
    const auto bytes = FS::readDataFile(path, Quorvale::cachedFeaturesMaxSize);
    if (!bytes)
        return {};
    return QJsonDocument::fromJson(*bytes).object();
}

// The file's modification time in nanoseconds, 0 when it is missing. Read
// with stat() directly: the grid asks once per row and keystroke, and a
// QDateTime would convert through the local time zone each time.
qint64 modificationStamp(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

}  // namespace

QJsonObject Quorvale::cachedInstanceFeatures(const QString& instanceRoot)
{
    const QString path = instanceRoot + QStringLiteral("/.quorvale/features.json");
    const qint64 stamp = modificationStamp(path);
    auto& table = cache();
    const auto found = table.constFind(instanceRoot);
    if (found != table.constEnd() && found->stamp == stamp)
        return found->object;
    CachedFeatures entry{ stamp, readFeatures(path) };
    table.insert(instanceRoot, entry);
    return entry.object;
}
