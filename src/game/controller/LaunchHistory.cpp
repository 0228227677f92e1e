#include "game/controller/LaunchHistory.h"

#include "core/KvSaveFile.h"
#include "instances/FeatureStore.h"

#include <QDir>

namespace LaunchHistory {

void appendFeatureHistoryEntry(const QString& instanceRoot, const QString& key, QJsonObject& entry)
{
    // A store the launch cannot read is the user's to look at: it is left alone.
    // Written on the worker pool, in the order asked (waited for at exit).
    appendFeatureHistoryLater(instanceRoot, key, entry, nullptr, {}, UnreadableStore::Skip);
}

void recordLaunch(const QString& instanceRoot, const QString& state)
{
    QJsonObject entry{ { QStringLiteral("state"), state } };
    appendFeatureHistoryEntry(instanceRoot, QStringLiteral("launchHistory"), entry);
}

void recordFailure(const QString& instanceRoot, const QString& state, const QString& reason)
{
    QJsonObject entry{ { QStringLiteral("state"), state }, { QStringLiteral("reason"), reason.left(maxReasonLength) } };
    appendFeatureHistoryEntry(instanceRoot, QStringLiteral("launchHistory"), entry);
}

bool writeFailureLog(const QString& instanceRoot, const QString& text)
{
    QDir().mkpath(instanceRoot + QStringLiteral("/.quorvale"));
    KvSaveFile file(instanceRoot + QStringLiteral("/.quorvale/last-launch.log"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The log may hold what the redaction missed: keep it to its owner.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    const QByteArray data = text.toUtf8();
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace LaunchHistory
