#include "game/controller/LaunchHistory.h"

#include "core/AtomicSave.h"
#include "core/WorkerPool.h"
#include "instances/FeatureStore.h"

#include <QDebug>
#include <QDir>
#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>

namespace LaunchHistory {

namespace {

QMutex s_writesMutex;
QWaitCondition s_writesDone;
int s_pendingWrites = 0;

}  // namespace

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
    // The log may hold what the redaction missed: keep it to its owner.
    const auto saved = FS::saveFile(instanceRoot + QStringLiteral("/.quorvale/last-launch.log"), text.toUtf8(),
                                    { .permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner });
    if (!saved)
        qWarning().noquote() << saved.error();
    return saved.has_value();
}

void writeFailureLogLater(const QString& instanceRoot, const QString& text)
{
    {
        QMutexLocker locker(&s_writesMutex);
        ++s_pendingWrites;
    }
    workerPool()->start([instanceRoot, text] {
        writeFailureLog(instanceRoot, text);
        QMutexLocker locker(&s_writesMutex);
        if (--s_pendingWrites == 0)
            s_writesDone.wakeAll();
    });
}

void awaitFailureLogWrites()
{
    QMutexLocker locker(&s_writesMutex);
    while (s_pendingWrites > 0)
        s_writesDone.wait(&s_writesMutex);
}

}  // namespace LaunchHistory
