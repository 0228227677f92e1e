/*
 * Installs a pack as a chain of asynchronous steps, each started when the one before it ends. The
 * manifest is fetched and parsed, the pack's message shown, and the Minecraft version's metadata
 * loaded; then the configs are downloaded and extracted before the mods, or the mods follow at
 * once when the manifest has no configs. activeJob holds the download under way and is released by
 * its end handlers before the chain goes on. Callbacks for the message and the metadata check
 * isRunning() first, because the task may have ended while they were pending.
 */
#include "modpacks/atlauncher/PackInstallTask.h"

#include "buildconfig/BuildConfig.h"
#include "core/FileSystem.h"
#include "core/Json.h"
#include "core/archives/ArchiveExtraction.h"
#include "game/MinecraftInstance.h"
#include "meta/MetaEnvironment.h"
#include "meta/MetaIndex.h"
#include "modpacks/atlauncher/UserInteractionSupport.h"
#include "net/ChecksumValidator.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"
#include "net/NetJob.h"
#include "core/WorkerPool.h"

#include <QDebug>
#include <QHostAddress>
#include <QRegularExpression>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

namespace ATLauncher {

namespace {

// The deleter uses deleteLater() because the handlers drop activeJob while the job is still
// emitting its signal; deleting it at once would destroy the sender in the middle of that call.
std::shared_ptr<NetJob> makeJob(const QString& name)
{
    return std::shared_ptr<NetJob>(new NetJob(name, Net::Environment::get()->network()),
                                   [](NetJob* job) { job->deleteLater(); });
}

// A version name becomes a path segment on the server and in the cache.
bool isSafeVersionName(const QString& name)
{
    // Only whole names are compared with the dots: "1..2" passes, while ".." would climb out of
    // the version's folder.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != u"." && name != u"..";
}

// Keeps characters such as "#" or "?" from ending the URL's path: "1.0#2" becomes "1.0%232". The
// encoded form is pure ASCII, so reading it as Latin-1 loses nothing.
QString encoded(const QString& segment)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

}  // namespace

// userInteraction must come from new and belong to nobody else, as the destructor deletes it.
PackInstallTask::PackInstallTask(UserInteractionSupport* userInteraction, QString packName, QString versionName,
                                 InstallMode installMode)
    : userInteraction(userInteraction),
      installMode(installMode),
      packName(std::move(packName)),
      versionName(std::move(versionName))
{
    static const QRegularExpression outsideAscii(QStringLiteral("[^A-Za-z0-9]"));
    // The parameter of the same name has been moved from, so the member is read through this->.
    // Case is kept: "My Pack 2!" becomes "MyPack2".
    packSafeName = QString(this->packName).remove(outsideAscii);
    setPackName(this->packName, this->versionName);
}

PackInstallTask::~PackInstallTask()
{
    // The extraction workers hold only their own copies, so a task deleted
    // while one runs lets it finish instead of waiting on it. Every suggestion of the pack page makes a new task with its own
    // interaction, and replaced tasks are deleted: the task owns it.
    delete userInteraction;
}

void PackInstallTask::logStep(const char* step) const
{
    qDebug().noquote() << QStringLiteral("PackInstallTask::%1:").arg(QLatin1String(step)) << QThread::currentThreadId();
}

bool PackInstallTask::abort()
{
    // Once the instance is built, abort skips the game-file download.
    if (instance)
        return InstanceTask::abort();
    // False tells the caller that nothing was aborted: either no download is active or it cannot
    // be stopped at this point.
    if (!downloadAbortable || !activeJob)
        return false;
    return activeJob->abort();
}

void PackInstallTask::executeTask()
{
    logStep("executeTask");
    // Checked before the name goes into any path, because installConfigs() puts it unencoded into
    // the cache path.
    if (!isSafeVersionName(versionName)) {
        emitFailed(tr("Refusing the pack version name \"%1\": it is not a plain name").arg(versionName));
        return;
    }
    auto job = makeJob(QStringLiteral("ATLauncher::VersionFetch"));
    const QUrl url(BuildConfig.atlDownloadBaseUrl +
                   QStringLiteral("packs/%1/versions/%2/Configs.json").arg(packSafeName, encoded(versionName)));
    auto [request, body] = Net::Request::makeByteArray(url, Net::Request::ApiHeaders,
                                                       { Net::BodyKind::Manifest, tr("The ATLauncher pack manifest") });
    m_manifestBody = body;
    job->addNetAction(request);
    connect(job.get(), &Task::succeeded, this, &PackInstallTask::onDownloadSucceeded);
    connect(job.get(), &Task::failed, this, &PackInstallTask::onDownloadFailed);
    connect(job.get(), &Task::aborted, this, &PackInstallTask::onDownloadAborted);
    // Set before the start, so that abort() and the end handlers find the job, and so that it
    // outlives this function.
    activeJob = job;
    job->start();
}

void PackInstallTask::onDownloadFailed(QString reason)
{
    logStep("onDownloadFailed");
    activeJob.reset();
    emitFailed(reason);
}

void PackInstallTask::onDownloadAborted()
{
    activeJob.reset();
    emitAborted();
}

void PackInstallTask::onDownloadSucceeded()
{
    logStep("onDownloadSucceeded");
    // Copied out before the job and the shared buffer are let go.
    const QByteArray body = m_manifestBody ? *m_manifestBody : QByteArray();
    m_manifestBody = nullptr;
    activeJob.reset();

    PackManifest manifest;
    auto document = parseJsonDocument(body, QStringLiteral("ATLauncher pack manifest"));
    // A parse error and a manifest that cannot be read both end up in read and share one failure
    // path.
    std::expected<void, QString> read =
        document ? loadPackManifest(manifest, document->object()) : std::unexpected(document.error());
    if (!read) {
        qWarning() << "Error while parsing JSON response from ATLauncher:" << read.error();
        qWarning() << body;
        emitFailed(tr("Could not understand pack manifest:\n") + read.error());
        return;
    }
    packManifest = manifest;

    QString message;
    // Stays false for a first install; Reinstall and Update share the update message and the
    // removal of existing files.
    bool removal = false;
    switch (installMode) {
        case InstallMode::Install:
            message = packManifest.messages.install;
            break;
        case InstallMode::Reinstall:
        case InstallMode::Update:
            message = packManifest.messages.update;
            removal = true;
            break;
        default:
            emitFailed(tr("Unsupported installation mode"));
            return;
    }
    if (message.isEmpty()) {
        loadGameVersion(removal);
        return;
    }
    // The install goes on once the pack's message has been read.
    userInteraction->displayMessage(message, this, [this, removal] {
        if (isRunning())
            loadGameVersion(removal);
    });
}

void PackInstallTask::loadGameVersion(bool removal)
{
    loadComponentVersion(QStringLiteral("net.minecraft"), packManifest.minecraft,
                         [this, removal](Meta::Version::Ptr version) {
                             minecraftVersion = version;
                             // Removal comes before either install step, so it runs while none of
                             // the new configs or mods have been put in place.
                             if (removal)
                                 removeExistingFiles();
                             if (packManifest.noConfigs)
                                 installMods();
                             else
                                 installConfigs();
                         });
}

void PackInstallTask::loadComponentVersion(const QString& uid, const QString& version,
                                           std::function<void(Meta::Version::Ptr)> then)
{
    Meta::Index* index = Meta::MetaEnvironment::get()->metadataIndex();
    Task::Ptr load = index->loadVersion(uid, version);
    // Keeps the load task alive after this function returns.
    m_metaTask = load;
    // Queued, so then runs from the event loop after the load task has finished emitting, and this
    // task may have ended by that time. The version is fetched from the index again, as the
    // finished signal carries none.
    connect(load.get(), &Task::finished, this, [this, index, uid, version, then = std::move(then)] {
        if (!isRunning())
            return;
        then(index->get(uid, version));
    }, Qt::QueuedConnection);
    load->start();
}

// Same pattern as loadComponentVersion(), but for the whole list of uid, and then receives
// nothing.
void PackInstallTask::loadVersionList(const QString& uid, std::function<void()> then)
{
    Task::Ptr load = Meta::MetaEnvironment::get()->metadataIndex()->get(uid)->getLoadTask();
    m_metaTask = load;
    connect(load.get(), &Task::finished, this, [this, then = std::move(then)] {
        if (isRunning())
            then();
    }, Qt::QueuedConnection);
    load->start();
}

void PackInstallTask::installConfigs()
{
    logStep("installConfigs");
    setStatus(tr("Downloading configs..."));
    auto job = makeJob(tr("Config download"));
    activeJob = job;

    // The cache path holds the version name as it is, the URL its encoded form: "1.0 beta" is
    // stored as "Configs/MyPack2/1.0 beta.zip" and requested with "1.0%20beta".
    auto entry = Net::Environment::get()->metacache()->resolveEntry(
        QStringLiteral("ATLauncherPacks"), QStringLiteral("Configs/%1/%2.zip").arg(packSafeName, versionName));
    // Marks the entry outdated even if an earlier install left an archive under the same path.
    entry->setStale(true);
    const QUrl url(BuildConfig.atlDownloadBaseUrl +
                   QStringLiteral("packs/%1/versions/%2/Configs.zip").arg(packSafeName, encoded(versionName)));
    auto request = Net::Request::makeCached(url, entry, Net::Request::ApiHeaders);
    // Without a checksum in the manifest the archive is accepted as downloaded.
    if (!packManifest.configs.sha1.isEmpty())
        request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha1, packManifest.configs.sha1));
    job->addNetAction(request);
    // Kept in a member because extractConfigs() runs later, when entry is out of reach.
    configsArchivePath = entry->getFullPath();

    connect(job.get(), &Task::succeeded, this, [this] {
        downloadAbortable = false;
        activeJob.reset();
        extractConfigs();
    });
    connect(job.get(), &Task::failed, this, [this](const QString& reason) {
        downloadAbortable = false;
        activeJob.reset();
        emitFailed(reason);
    });
    connect(job.get(), &Task::progress, this, [this](qint64 current, qint64 total) {
        // The first progress report makes the download abortable; each way the job can end turns
        // this off again before anything else happens, so abort() cannot reach a finished job.
        downloadAbortable = true;
        setProgress(current, total);
    });
    connect(job.get(), &Task::stepProgress, this, &PackInstallTask::propagateStepProgress);
    connect(job.get(), &Task::aborted, this, [this] {
        downloadAbortable = false;
        activeJob.reset();
        emitAborted();
    });
    job->start();
}

// Call once per task: the watcher is a member, and a second call would connect its handlers again
// and run them twice.
void PackInstallTask::extractConfigs()
{
    logStep("extractConfigs");
    setStatus(tr("Extracting configs..."));
    const QString target = QDir(stagingPath()).absolutePath() + QStringLiteral("/minecraft");
    configsExtractFuture = QtConcurrent::run(workerPool(), [archive = configsArchivePath, target] {
        return VRKZip::extractDir(archive, target);
    });
    connect(&configsExtractWatcher, &QFutureWatcher<std::expected<QStringList, QString>>::finished, this, [this] {
        // A watcher reports finished after a cancel too. There is no result to read then, and the
        // canceled handler below ends the task.
        if (configsExtractFuture.isCanceled())
            return;
        const auto result = configsExtractFuture.result();
        if (!result) {
            emitFailed(tr("Could not extract the pack's configs: %1").arg(result.error()));
            return;
        }
        installMods();
    });
    connect(&configsExtractWatcher, &QFutureWatcher<std::expected<QStringList, QString>>::canceled, this,
            [this] { emitAborted(); });
    // Set last, after both connections, so that an extraction that is already done is still
    // reported.
    configsExtractWatcher.setFuture(configsExtractFuture);
}

}  // namespace ATLauncher
