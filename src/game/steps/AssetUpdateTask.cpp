/*
 * Brings the launch profile's asset index up to date and then fetches the objects missing from the
 * local store. Control passes through a chain of callbacks: the index download ends in
 * assetIndexFinished(), which sends the reading and disk look to a worker; the watcher then calls
 * objectsChecked(), and queueDownloads() fills and starts the second job. m_job holds whichever
 * download is running, while m_preparing marks the stretch between the two, so abort() knows
 * whether to stop a job or raise m_abortRequested. The worker touches no member of the task: it
 * gets copies and a shared Check, which is read back after it has finished.
 */
#include "game/steps/AssetUpdateTask.h"

#include "buildconfig/BuildConfig.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "game/steps/AssetIndex.h"
#include "meta/LaunchProfile.h"
#include "net/ChecksumValidator.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"
#include "core/WorkerPool.h"

#include <QDebug>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>

namespace {

// Downloads queued per event-loop turn: a few milliseconds of request set-up each.
constexpr int downloadsPerTurn = 200;

// Null when no profile is loaded, so callers test the result before using it. It is looked up
// afresh at each stage instead of being held across the asynchronous steps.
MojangAssetIndexInfo::Ptr assetIndexOf(MinecraftInstance* instance)
{
    const auto profile = instance->getPackProfile()->getProfile();
    return profile ? profile->getMinecraftAssets() : MojangAssetIndexInfo::Ptr();
}

}  // namespace

AssetUpdateTask::AssetUpdateTask(MinecraftInstance* instance) : Task(true), m_instance(instance)
{
    // Connected before a future is ever set, so even a worker that ends at once is noticed.
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &AssetUpdateTask::objectsChecked);
}

AssetUpdateTask::~AssetUpdateTask()
{
    // Never waited for: the worker holds only its own copies and stops at its next check.
    m_watcher.disconnect(this);
    m_future.cancel();
}

// Wires what both jobs share. Success and failure are left to the caller, because the index job
// leads on to the worker while the objects' job ends the task.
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
    // Marked stale so that a copy from an earlier launch is not taken as current without asking.
    entry->setStale(true);
    qDebug() << "Asset index SHA1:" << assets->sha1.toLatin1();
    auto request = Net::Request::makeCached(url, entry, Net::Request::ApiHeaders);
    // Ties the download to the SHA-1 the profile states, so an index with other content fails the
    // job.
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
    // With the job gone, an abort from here on takes the m_preparing branch instead of reaching
    // for a finished download.
    m_job.reset();
    const auto assets = assetIndexOf(m_instance);
    if (!assets || !AssetFolders::isUsableId(assets->id)) {
        emitFailed(tr("Failed to read the assets index!"));
        return;
    }
    const QString id = assets->id;
    const QString path = QStringLiteral("assets/indexes/") + id + QStringLiteral(".json");
    m_baseUrl = AssetFolders::assetBaseUrl();
    m_preparing = true;
    m_abortRequested = false;
    // Kept apart from the future: a cancelled future drops what is reported to it.
    auto check = std::make_shared<Check>();
    m_check = check;
    m_future = QtConcurrent::run(workerPool(), [id, path, check](QPromise<void>& promise) {
        AssetIndex index;
        if (!AssetFolders::readAssetIndex(id, path, index))
            return;
        check->indexRead = true;
        // Cancelling m_future makes this callback true, and missingObjects() then returns an empty
        // list. That looks just like "nothing missing", which is why objectsChecked() tests
        // m_abortRequested first.
        check->missing = index.missingObjects([&promise] { return promise.isCanceled(); });
    });
    m_watcher.setFuture(m_future);
}

void AssetUpdateTask::objectsChecked()
{
    if (!isRunning() || !m_preparing)
        return;
    const Check check = m_check ? std::move(*m_check) : Check{};
    m_check.reset();
    // Must come before the other outcomes: a cancelled worker may leave indexRead false or the
    // list empty, which would otherwise evict a good index or report success.
    if (m_abortRequested) {
        m_preparing = false;
        emitAborted();
        return;
    }
    if (!check.indexRead) {
        m_preparing = false;
        // An index that arrived but could not be read is dropped from the cache, so the next run
        // does not start from it.
        const auto assets = assetIndexOf(m_instance);
        HttpMetaCache* cache = Net::Environment::get()->metacache();
        if (cache && assets && AssetFolders::isUsableId(assets->id))
            cache->evictEntry(cache->resolveEntry(QStringLiteral("asset_indexes"), assets->id + QStringLiteral(".json")));
        emitFailed(tr("Failed to read the assets index!"));
        return;
    }
    if (check.missing.isEmpty()) {
        m_preparing = false;
        emitSucceeded();
        return;
    }
    const auto assets = assetIndexOf(m_instance);
    m_objects.reset(new NetJob(QObject::tr("Assets for %1").arg(assets ? assets->id : QString()), Net::Environment::get()->network()));
    m_pending = check.missing;
    m_queued = 0;
    queueDownloads();
}

// Runs once per slice and posts itself again until the list is used up. With 450 missing objects
// the turns stop at 200, 400 and 450, and the third starts the job; with 200 or fewer the first
// turn does so.
void AssetUpdateTask::queueDownloads()
{
    if (!isRunning() || !m_preparing)
        return;
    if (m_abortRequested) {
        m_preparing = false;
        m_pending.clear();
        m_objects.reset();
        emitAborted();
        return;
    }
    const qsizetype end = std::min<qsizetype>(m_queued + downloadsPerTurn, m_pending.size());
    for (; m_queued < end; ++m_queued)
        m_objects->addNetAction(m_pending.at(m_queued).makeRequest(m_baseUrl));
    if (m_queued < m_pending.size()) {
        // A queued call returns to the event loop first, so an abort or the task's end can come
        // between slices; the checks at the top catch both.
        QMetaObject::invokeMethod(this, &AssetUpdateTask::queueDownloads, Qt::QueuedConnection);
        return;
    }
    // Cleared before follow() sets m_job, handing a later abort over to the running job.
    m_preparing = false;
    m_pending.clear();
    NetJob::Ptr objects = std::move(m_objects);
    const QString base = m_baseUrl;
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
    if (m_preparing) {
        // The worker's end or the next slice ends the task aborted.
        m_abortRequested = true;
        // Stops a worker still looking at the disk. If it is already done, the flag alone ends the
        // queueing at the next slice.
        m_future.cancel();
        return true;
    }
    qWarning() << "Prematurely aborted AssetUpdateTask";
    return true;
}
