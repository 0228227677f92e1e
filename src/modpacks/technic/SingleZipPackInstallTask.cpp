/*
 * Downloads one archive into the cache, unpacks it on a worker thread and then finishes the
 * instance. Signals carry control from step to step: the job's success starts the extraction, and
 * the future watcher's signal leads to permissions and pack processing. The download path and the
 * archive reader are handed on through members, and downloadAbortable marks the span in which
 * abort can work.
 */
#include "modpacks/technic/SingleZipPackInstallTask.h"

#include "core/FileSystem.h"
#include "core/archives/ArchiveExtraction.h"
#include "core/archives/ArchiveReader.h"
#include "modpacks/technic/TechnicInstallSteps.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"
#include "net/NetJob.h"
#include "net/Redaction.h"
#include "net/Request.h"
#include "core/WorkerPool.h"

#include <QDebug>
#include <QDir>
#include <QThreadPool>
#include <QtConcurrent>

namespace Technic {

SingleZipPackInstallTask::SingleZipPackInstallTask(QUrl archiveUrl, QString gameVersion)
    : InstanceTask(), archiveUrl(std::move(archiveUrl)), gameVersion(std::move(gameVersion))
{}

// The worker shares the archive reader, so a task deleted while it runs
// lets it finish instead of waiting on it.
SingleZipPackInstallTask::~SingleZipPackInstallTask() = default;

// Works from the first progress report until the download ends; before that and during extraction
// it returns false. The job's aborted signal then ends the task.
bool SingleZipPackInstallTask::abort()
{
    if (downloadAbortable && downloadJob)
        return downloadJob->abort();
    return false;
}

void SingleZipPackInstallTask::executeTask()
{
    setStatus(tr("Downloading modpack:\n%1").arg(Net::redactUrl(archiveUrl)));

    // The URL path brings its own leading slash, so this key holds two in a row; cleanPath folds
    // them for the check below.
    const QString cachePath =
        archiveUrl.host(QUrl::FullyDecoded) + QLatin1Char('/') + archiveUrl.path(QUrl::FullyDecoded);
    HttpMetaCache* cache = Net::Environment::get()->metacache();
    if (!cache) {
        emitFailed(tr("There is no download cache."));
        return;
    }
    // A decoded "../" in the address must not place the cache file elsewhere.
    const QString base = cache->getBasePath(QStringLiteral("general"));
    const QString cacheFile = QDir::cleanPath(base + QLatin1Char('/') + cachePath);
    // The ".." test also refuses addresses that would clean to a place inside the cache, such as
    // "a/../b".
    if (base.isEmpty() || cachePath.split(QLatin1Char('/')).contains(QStringLiteral("..")) ||
        !VRKZip::isStrictlyInside(base, cacheFile)) {
        emitFailed(tr("The download address leads outside the download cache: %1").arg(archiveUrl.toString()));
        return;
    }
    auto entry = cache->resolveEntry(QStringLiteral("general"), cachePath);
    entry->setStale(true);

    // The slots drop this pointer while the job is still emitting the signal that called them, so
    // deletion has to wait for the event loop.
    downloadJob = std::shared_ptr<NetJob>(new NetJob(tr("Modpack download"), Net::Environment::get()->network()),
                                          [](NetJob* job) { job->deleteLater(); });
    downloadJob->addNetAction(Net::Request::makeCached(archiveUrl, entry, Net::Request::ApiHeaders));
    // Kept in a member because the entry is local and downloadSucceeded needs the path.
    downloadPath = entry->getFullPath();

    NetJob* job = downloadJob.get();
    connect(job, &Task::succeeded, this, &SingleZipPackInstallTask::downloadSucceeded);
    connect(job, &Task::progress, this, &SingleZipPackInstallTask::downloadProgressChanged);
    connect(job, &Task::stepProgress, this, &SingleZipPackInstallTask::propagateStepProgress);
    connect(job, &Task::failed, this, &SingleZipPackInstallTask::downloadFailed);
    connect(job, &Task::aborted, this, [this] {
        downloadJob.reset();
        emitAborted();
    });
    job->start();
}

void SingleZipPackInstallTask::downloadProgressChanged(qint64 current, qint64 total)
{
    downloadAbortable = true;
    // The download fills the first half of the bar: 80 of 100 is shown as 40 of 100.
    setProgress(current / 2, total);
}

void SingleZipPackInstallTask::downloadFailed(QString reason)
{
    downloadAbortable = false;
    downloadJob.reset();
    emitFailed(reason);
}

void SingleZipPackInstallTask::downloadSucceeded()
{
    downloadAbortable = false;
    setStatus(tr("Extracting modpack"));
    const QString target = QDir(FS::combinePath(stagingPath(), QStringLiteral("minecraft"))).absolutePath();
    qDebug() << "Attempting to create instance from" << downloadPath;

    archiveReader = std::make_shared<VRKZip::ArchiveReader>(downloadPath);
    // Captures copies of the reader pointer and the target, never this, so the worker does not
    // touch a deleted task.
    extractionResult = QtConcurrent::run(workerPool(), [reader = archiveReader, target] {
        return VRKZip::extractSubDir(reader.get(), QString(), target);
    });
    // Connected before setFuture, so that a very quick extraction cannot finish unnoticed.
    connect(&extractionWatcher, &QFutureWatcherBase::finished, this, &SingleZipPackInstallTask::extractFinished);
    connect(&extractionWatcher, &QFutureWatcherBase::canceled, this, &SingleZipPackInstallTask::extractAborted);
    extractionWatcher.setFuture(extractionResult);
    downloadJob.reset();
}

void SingleZipPackInstallTask::extractFinished()
{
    // A cancelled future also reports finished. It has no result to read, and extractAborted gives
    // the outcome.
    if (extractionResult.isCanceled())
        return;
    const auto result = extractionResult.result();
    archiveReader.reset();
    if (!result) {
        emitFailed(tr("Failed to extract modpack: %1").arg(result.error()));
        return;
    }
    // A file whose permissions cannot be fixed is only a warning; the install goes on.
    for (const QString& path : fixExtractedPermissions(stagingPath()))
        logWarning(tr("Could not fix permissions for %1").arg(path));
    const auto processed = processPack(*this, gameVersion, false);
    if (processed)
        emitSucceeded();
    else
        emitFailed(processed.error());
}

// Cancelled extraction ends the task as failed, not as aborted.
void SingleZipPackInstallTask::extractAborted()
{
    archiveReader.reset();
    emitFailed(tr("Instance import has been aborted."));
}

}  // namespace Technic
