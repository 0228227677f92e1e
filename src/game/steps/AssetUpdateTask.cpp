#include "game/steps/AssetUpdateTask.h"

#include "buildconfig/BuildConfig.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "game/steps/AssetIndex.h"
#include "meta/LaunchProfile.h"
#include "net/ChecksumValidator.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"

#include <QDebug>

namespace {

MojangAssetIndexInfo::Ptr assetIndexOf(MinecraftInstance* instance)
{
    const auto profile = instance->getPackProfile()->getProfile();
    return profile ? profile->getMinecraftAssets() : MojangAssetIndexInfo::Ptr();
}

}  // namespace

void AssetUpdateTask::follow(const NetJob::Ptr& job)
{
    m_job = job;
    connect(job.get(), &Task::aborted, this, &AssetUpdateTask::emitAborted);
    connect(job.get(), &Task::progress, this, &Task::progress);
    connect(job.get(), &Task::stepProgress, this, &AssetUpdateTask::propagateStepProgress);
}

void AssetUpdateTask::executeTask()
{
    setStatus(tr("Updating assets index..."));
    const auto assets = assetIndexOf(m_instance);
    HttpMetaCache* cache = Net::Environment::get()->metacache();
    // An id that could name a path outside the index folder is never used.
    if (!assets || !AssetFolders::isUsableId(assets->id) || !cache) {
        emitFailed(tr("Failed to read the assets index!"));
        return;
    }
    const QUrl url(assets->url, QUrl::TolerantMode);
    NetJob::Ptr job(new NetJob(tr("Asset index for %1").arg(m_instance->name()), Net::Environment::get()->network()));
    auto entry = cache->resolveEntry(QStringLiteral("asset_indexes"), assets->id + QStringLiteral(".json"));
    entry->setStale(true);
    qDebug() << "Asset index SHA1:" << assets->sha1.toLatin1();
    auto request = Net::Request::makeCached(url, entry, Net::Request::ApiHeaders);
    request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha1, assets->sha1));
    job->addNetAction(request);
    follow(job);
    connect(job.get(), &Task::succeeded, this, &AssetUpdateTask::assetIndexFinished);
    connect(job.get(), &Task::failed, this, &AssetUpdateTask::assetIndexFailed);
    qDebug() << "Starting asset index download for" << m_instance->name();
    job->start();
}

void AssetUpdateTask::assetIndexFinished()
{
    qDebug() << "Finished asset index download for" << m_instance->name();
    const auto assets = assetIndexOf(m_instance);
    AssetIndex index;
    if (!assets || !AssetFolders::isUsableId(assets->id) ||
        !AssetFolders::readAssetIndex(assets->id, QStringLiteral("assets/indexes/") + assets->id + QStringLiteral(".json"), index)) {
        HttpMetaCache* cache = Net::Environment::get()->metacache();
        if (cache && assets && AssetFolders::isUsableId(assets->id))
            cache->evictEntry(cache->resolveEntry(QStringLiteral("asset_indexes"), assets->id + QStringLiteral(".json")));
        emitFailed(tr("Failed to read the assets index!"));
        return;
    }
    NetJob::Ptr objects = index.makeDownloadJob();
    if (!objects) {
        emitSucceeded();
        return;
    }
    const QString base = AssetFolders::assetBaseUrl();
    const QString source = base == BuildConfig.resourceBaseUrl ? tr("Mojang") : QUrl(base, QUrl::TolerantMode).host(QUrl::FullyDecoded);
    setStatus(tr("Getting the asset files from %1...").arg(source));
    follow(objects);
    connect(objects.get(), &Task::succeeded, this, &AssetUpdateTask::emitSucceeded);
    connect(objects.get(), &Task::failed, this, &AssetUpdateTask::assetsFailed);
    objects->start();
}

void AssetUpdateTask::assetIndexFailed(QString reason)
{
    qDebug() << m_instance->name() << ": Failed asset index download";
    emitFailed(tr("Failed to download the assets index:\n%1").arg(reason));
}

void AssetUpdateTask::assetsFailed(QString reason)
{
    emitFailed(tr("Failed to download assets:\n%1").arg(reason));
}

bool AssetUpdateTask::abort()
{
    if (m_job)
        return m_job->abort();
    qWarning() << "Prematurely aborted AssetUpdateTask";
    return true;
}
