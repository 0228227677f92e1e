#include "instances/FeatureStore.h"

#include "core/KvSaveFile.h"
#include "core/StaleTempFiles.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

constexpr QFileDevice::Permissions ownerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString storeFolder(const QString& instanceRoot)
{
    return instanceRoot + QStringLiteral("/.quorvale");
}

}  // namespace

QString FeatureStore::filePath(const QString& instanceRoot)
{
    return storeFolder(instanceRoot) + QStringLiteral("/features.json");
}

std::expected<QJsonObject, QString> FeatureStore::load(const QString& instanceRoot)
{
    const QString path = filePath(instanceRoot);
    FS::removeStaleTempFiles(path);
    QFile file(path);
    if (!file.exists())
        return QJsonObject();
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    // Read no further than the bound, whatever size the file claims.
    const QByteArray bytes = file.size() > maxFileSize ? QByteArray() : file.read(maxFileSize + 1);
    if (file.size() > maxFileSize || bytes.size() > maxFileSize)
        return std::unexpected(QStringLiteral("%1 is too large: over %2 MiB").arg(path).arg(maxFileSize >> 20));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::unexpected(QStringLiteral("%1 is not valid JSON: %2").arg(path, error.errorString()));
    if (!document.isObject())
        return std::unexpected(QStringLiteral("%1 does not hold a JSON object").arg(path));
    return document.object();
}

QJsonObject FeatureStore::read(const QString& instanceRoot)
{
    return load(instanceRoot).value_or(QJsonObject());
}

bool FeatureStore::write(const QString& instanceRoot, const QJsonObject& store)
{
    if (!QDir().mkpath(storeFolder(instanceRoot)))
        return false;
    KvSaveFile file(filePath(instanceRoot));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The temporary file takes the final mode before any content reaches it.
    if (!file.setPermissions(ownerReadWrite)) {
        file.cancelWriting();
        return false;
    }
    const QByteArray data = QJsonDocument(store).toJson(QJsonDocument::Indented);
    // A file the next load would refuse is not written.
    if (data.size() > maxFileSize || file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool FeatureStore::appendHistory(const QString& instanceRoot, const QString& key, QJsonObject& entry)
{
    auto store = load(instanceRoot);
    if (!store) {
        qWarning().noquote() << "Not recording" << key << "entry, leaving the feature store as it is:" << store.error();
        return false;
    }
    QJsonArray history = store->value(key).toArray();
    entry.insert(QStringLiteral("time"), timestamp());
    history.append(entry);
    while (history.size() > historyLimit)
        history.removeFirst();
    store->insert(key, history);
    return write(instanceRoot, *store);
}

QString FeatureStore::timestamp()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}
