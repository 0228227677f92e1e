#include "ui/quorvale/CachedInstanceFeatures.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>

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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Read one byte past the bound so that a larger file is recognised even
    // when its size changes under us.
    const QByteArray bytes = file.read(Quorvale::cachedFeaturesMaxSize + 1);
    if (bytes.size() > Quorvale::cachedFeaturesMaxSize)
        return {};
    return QJsonDocument::fromJson(bytes).object();
}

}  // namespace

QJsonObject Quorvale::cachedInstanceFeatures(const QString& instanceRoot)
{
    const QString path = instanceRoot + QStringLiteral("/.quorvale/features.json");
    const qint64 stamp = QFileInfo(path).fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
    auto& table = cache();
    const auto found = table.constFind(instanceRoot);
    if (found != table.constEnd() && found->stamp == stamp)
        return found->object;
    CachedFeatures entry{ stamp, readFeatures(path) };
    table.insert(instanceRoot, entry);
    return entry.object;
}
