/*
 * Installs a pack build described by a Solder server's manifest. The work runs in stages linked by
 * signals: fetch the manifest, download its archives into a temporary folder, unpack them on a
 * worker thread, then fix permissions and process the pack. downloadJob serves first for the
 * manifest and then for the archives. The archives are named by their position in the manifest, so
 * the download and the extraction must agree on that numbering and on archiveCount.
 */
#include "modpacks/technic/SolderPackInstallTask.h"

#include "core/FileSystem.h"
#include "core/Json.h"
#include "core/archives/ArchiveExtraction.h"
#include "modpacks/technic/SolderPackManifest.h"
#include "modpacks/technic/TechnicInstallSteps.h"
#include "net/ApiHeaderProxy.h"
#include "net/ChecksumValidator.h"
#include "net/NetJob.h"
#include "net/Request.h"
#include "core/WorkerPool.h"

#include <QDebug>
#include <QThreadPool>
#include <QtConcurrent>

namespace Technic {

namespace {

// Unpacks the files "0" to count - 1 in manifest order into one folder. The first failure stops
// the loop and leaves what was already unpacked in staging. With a count of 0 it just asks for the
// folder and succeeds. It runs on a worker, so it gets everything by argument.
std::expected<void, QString> extractArchives(const QString& archiveFolder, int count, const QString& stagingPath)
{
    const QString target = FS::combinePath(stagingPath, QStringLiteral("minecraft"));
    FS::ensureFolderPathExists(target);
    for (int i = 0; i < count; ++i) {
        auto extracted = VRKZip::extractDir(FS::combinePath(archiveFolder, QString::number(i)), target);
        if (!extracted)
            return std::unexpected(extracted.error());
    }
    return {};
}

}  // namespace

// The network manager is used again after the manifest arrives, so it must stay valid until the
// second job has been built.
SolderPackInstallTask::SolderPackInstallTask(QNetworkAccessManager* network, const QUrl& solderBaseUrl,
                                             const QString& pack, const QString& version, const QString& gameVersion)
    : InstanceTask(), network(network), solderBaseUrl(solderBaseUrl), packSlug(pack), buildVersion(version),
      gameVersion(gameVersion)
{}

// The worker shares the downloaded archives' folder, so a task deleted
// while it runs lets it finish (the folder goes with the last holder).
SolderPackInstallTask::~SolderPackInstallTask() = default;

// The manifest request has no progress connection, so aborting becomes possible only when the
// archive download first reports progress. Both conditions matter: downloadAborted clears the job
// but leaves the flag set.
bool SolderPackInstallTask::abort()
{
    if (downloadAbortable && downloadJob)
        return downloadJob->abort();
    return false;
}

void SolderPackInstallTask::executeTask()
{
    setStatus(tr("Resolving modpack files"));
    // Without a private folder the archives would land in the working folder.
    if (!archiveFolder->isValid()) {
        emitFailed(tr("Could not create a temporary folder for the modpack's archives: %1")
                       .arg(archiveFolder->errorString()));
        return;
    }
    // The slots release or replace the job from within its own signals, so it is deleted later,
    // from the event loop.
    downloadJob = std::shared_ptr<NetJob>(new NetJob(tr("Resolving modpack files"), network),
                                          [](NetJob* job) { job->deleteLater(); });
    // For pack "demo" and build "1.2" the address ends in "/modpack/demo/1.2".
    const QUrl url(QStringLiteral("%1/modpack/%2/%3").arg(solderBaseUrl.toString(), packSlug, buildVersion));
    auto [request, body] = Net::Request::makeByteArray(url, Net::Request::ApiHeaders,
                                                       { Net::BodyKind::Manifest, tr("The Solder pack manifest") });
    downloadJob->addNetAction(request);

    NetJob* job = downloadJob.get();
    connect(job, &Task::succeeded, this, [this, body] { fileListSucceeded(body); });
    connect(job, &Task::failed, this, &SolderPackInstallTask::downloadFailed);
    connect(job, &Task::aborted, this, &SolderPackInstallTask::downloadAborted);
    job->start();
}

// Runs inside the manifest job's succeeded signal. The response is not owned here, and all reads
// of it come before downloadJob is reset or replaced; keep that order.
void SolderPackInstallTask::fileListSucceeded(QByteArray* response)
{
    setStatus(tr("Downloading modpack"));
    SolderPackBuild build;
    std::expected<void, QString> read = std::unexpected(QString());
    auto document = parseJsonDocument(*response, QStringLiteral("Document"));
    if (document)
        read = readSolderPackBuild(build, document->object());
    else
        read = std::unexpected(document.error());
    if (!read) {
        qWarning() << "Error while parsing JSON response from Solder:" << read.error();
        qWarning() << *response;
        downloadJob.reset();
        emitFailed(tr("Could not understand pack manifest:\n") + read.error());
        return;
    }
    // The manifest's Minecraft version wins; the one given to the constructor is the fallback when
    // the manifest names none.
    if (!build.minecraft.isEmpty())
        gameVersion = build.minecraft;

    // Assigning the new job lets go of the manifest job, which is still emitting and goes away
    // later.
    downloadJob = std::shared_ptr<NetJob>(new NetJob(tr("Downloading modpack"), network),
                                          [](NetJob* job) { job->deleteLater(); });
    for (qsizetype i = 0; i < build.mods.size(); ++i) {
        const auto& mod = build.mods.at(i);
        // Three mods are saved as "0", "1" and "2". Numbers cannot clash as names from the
        // manifest could, and extractArchives rebuilds the same names.
        const QString file = FS::combinePath(archiveFolder->path(), QString::number(i));
        auto request = Net::Request::makeFile(QUrl(mod.url), file);
        request->addHeaderProxy(new Net::ApiHeaderProxy());
        // The validator refuses a digest that is not 32 hex digits; only an
        // empty one means no check.
        if (!mod.md5.isEmpty())
            request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Md5, mod.md5));
        downloadJob->addNetAction(request);
    }
    // The build is local to this method, so the count is kept for the extraction. It must come
    // from the same list as the file names.
    archiveCount = int(build.mods.size());

    NetJob* job = downloadJob.get();
    connect(job, &Task::succeeded, this, &SolderPackInstallTask::downloadSucceeded);
    connect(job, &Task::progress, this, &SolderPackInstallTask::downloadProgressChanged);
    connect(job, &Task::stepProgress, this, &SolderPackInstallTask::propagateStepProgress);
    connect(job, &Task::failed, this, &SolderPackInstallTask::downloadFailed);
    connect(job, &Task::aborted, this, &SolderPackInstallTask::downloadAborted);
    job->start();
}

// Halves the value so that downloading fills the first half of the bar: 50 of 100 is shown as 25
// of 100.
void SolderPackInstallTask::downloadProgressChanged(qint64 current, qint64 total)
{
    downloadAbortable = true;
    setProgress(current / 2, total);
}

// Serves both jobs, so a failed manifest request and a failed archive download end the task in the
// same way.
void SolderPackInstallTask::downloadFailed(QString reason)
{
    downloadAbortable = false;
    downloadJob.reset();
    emitFailed(reason);
}

void SolderPackInstallTask::downloadAborted()
{
    downloadJob.reset();
    emitAborted();
}

void SolderPackInstallTask::downloadSucceeded()
{
    downloadAbortable = false;
    setStatus(tr("Extracting modpack"));
    // The archives are on disk by now, so the job is no longer needed.
    downloadJob.reset();
    // The copied folder pointer keeps the temporary folder on disk until the worker is done. Count
    // and staging path are copied too, so the lambda does not need the task.
    extractionResult = QtConcurrent::run(workerPool(), [folder = archiveFolder, count = archiveCount, staging = stagingPath()] {
        return extractArchives(folder->path(), count, staging);
    });
    // The signals are connected before the future is set, so that an extraction that ends at once
    // is still noticed.
    connect(&extractionWatcher, &QFutureWatcherBase::finished, this, &SolderPackInstallTask::extractFinished);
    connect(&extractionWatcher, &QFutureWatcherBase::canceled, this, &SolderPackInstallTask::extractAborted);
    extractionWatcher.setFuture(extractionResult);
}

void SolderPackInstallTask::extractFinished()
{
    // Cancelling raises finished as well as canceled. Returning here avoids reading a result that
    // does not exist and leaves the report to extractAborted.
    if (extractionResult.isCanceled())
        return;
    const auto result = extractionResult.result();
    if (!result) {
        emitFailed(tr("Failed to extract modpack: %1").arg(result.error()));
        return;
    }
    // Comes before processPack. Files that could not be fixed are logged and do not stop the
    // install.
    for (const QString& path : fixExtractedPermissions(stagingPath()))
        logWarning(tr("Could not fix permissions for %1").arg(path));
    const auto processed = processPack(*this, gameVersion, true);
    if (processed)
        emitSucceeded();
    else
        emitFailed(processed.error());
}

// Reports a failure, unlike downloadAborted, which ends the task as aborted.
void SolderPackInstallTask::extractAborted()
{
    emitFailed(tr("Instance import has been aborted."));
}

}  // namespace Technic
