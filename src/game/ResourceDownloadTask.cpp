/*
 * Runs a download and its metadata update as two queued steps, after deciding whether they may run
 * at all. The constructor checks the file name, the checksum and the metadata, but it can only
 * note a problem in m_refusal; executeTask later waits out a paused queue, checks the instance's
 * versions and reports that refusal before any step starts. From there signals drive the work: the
 * metadata step names the old file through hasOldResource, onMetadataWritten removes it, and
 * recordCompletion writes the history and the notice. The folder model may vanish meanwhile, so it
 * is held in a QPointer and tested again by the later handlers.
 */
#include "game/ResourceDownloadTask.h"

#include "content/LocalResourceUpdateTask.h"
#include "content/ResourceFolderModel.h"
#include "content/ShaderPackFolderModel.h"
#include "core/FileSystem.h"
#include "core/PinnedGame.h"
#include "game/Component.h"
#include "game/ContentNotices.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "instances/FeatureStore.h"
#include "net/ApiHeaderProxy.h"
#include "net/Environment.h"
#include "net/NetJob.h"
#include "platforms/DownloadList.h"
#include "platforms/VersionValidator.h"
#include "platforms/Packwiz.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QTimer>

namespace {

// Dynamic property set on a task when executeTask first runs, so that later passes through a
// paused queue do not register it again.
const char* const trackedProperty = "quorvaleTracked";

// Accepts "a.jar" but not "", "..", "../a.jar" or "x\a.jar". Both separators are refused on every
// platform, since the name may come from elsewhere. Used for the new file's name and for the old
// one before it is removed.
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\'));
}

// Gives null for a null model, for a model without an instance and for an instance of another
// type, so callers need one test only.
MinecraftInstance* gameInstance(ResourceFolderModel* model)
{
    return model ? dynamic_cast<MinecraftInstance*>(model->instance()) : nullptr;
}

// Why the game's and loader's versions are unknown: a component asks for a
// version whose data did not load. Empty when both are known or absent.
QString unknownVersionsReason(const PackProfile& profile)
{
    for (const QLatin1StringView uid : { Fabric12111::minecraftUid, Fabric12111::loaderUid }) {
        const auto component = profile.getComponent(uid);
        // Skips a component that is absent, has a version or never asked for one. What remains is,
        // for example, a component that requests 1.21.11 while its own version is still empty.
        if (!component || !component->getVersion().isEmpty() || component->requestedVersion().isEmpty())
            continue;
        // The stored failure is empty when no update has failed, hence the fallback text.
        QString why = profile.lastUpdateFailure();
        if (why.isEmpty())
            why = ResourceDownloadTask::tr("It has not been loaded yet.");
        return ResourceDownloadTask::tr("The game's version data could not be loaded, so this instance's Minecraft and "
                                        "Fabric versions are unknown.\n%1")
            .arg(why);
    }
    return {};
}

}  // namespace

ResourceDownloadTask::ResourceDownloadTask(ModPlatform::IndexedPack::Ptr pack, ModPlatform::IndexedVersion version,
                                           ResourceFolderModel* model, bool isIndexed, QString reason, QString dependentOn)
    : SequentialTask(QString()), m_pack(std::move(pack)), m_version(std::move(version)), m_model(model)
{
    // Tied to the success of the whole task, not of the download step, so nothing is recorded when
    // the metadata step fails.
    connect(this, &Task::succeeded, this, &ResourceDownloadTask::recordCompletion);

    m_downloadJob.reset(new NetJob(tr("Resource download"), Net::Environment::get()->network()));
    m_downloadJob->setStatus(tr("Downloading resource:\n%1").arg(m_version.downloadUrl));

    QString gameVersion;
    QString loader;
    // Describes the instance for the request headers. Without a game instance and profile, the
    // versions stay empty and the reason and dependency are cleared too.
    if (auto* instance = gameInstance(model); instance && instance->getPackProfile()) {
        PackProfile* profile = instance->getPackProfile();
        gameVersion = profile->getComponentVersion(QStringLiteral("net.minecraft"));
        const auto loaders = profile->getModLoaderList();
        if (!loaders.isEmpty())
            loader = ModPlatform::modLoaderName(loaders.first());
    } else {
        reason.clear();
        dependentOn.clear();
    }

    // The stored name comes from the platform: it must name one file of the folder.
    const QString folderPath = model ? model->dir().absolutePath() : QString();
    // Two checks in a row: the name must be a single plain name, and the combined path must then
    // be accepted for the folder. A missing model counts as a refusal as well, since there is no
    // folder to save into.
    auto target = isPlainFileName(m_version.fileName) && model ? FS::safeCombinePath(folderPath, m_version.fileName)
                                                               : std::expected<QString, QString>(std::unexpected(QString()));
    if (!target)
        m_refusal = tr("Refusing to save a download under the file name \"%1\".").arg(m_version.fileName);

    // A null validator means there is no checksum to compare with, and then only https is
    // accepted. With a checksum, the scheme is not restricted here, because the content itself is
    // verified.
    Net::Validator* validator = ModPlatform::makeVersionValidator(m_version);
    const QUrl url(m_version.downloadUrl);
    if (!validator && url.scheme() != QLatin1String("https"))
        m_refusal = tr("Refusing to download %1 without a checksum over an unencrypted connection.").arg(m_version.downloadUrl);

    if (isIndexed && model) {
        // Checked now, written only after the new file is in place.
        const Packwiz::V1::Mod record = Packwiz::V1::buildModMetadata(model->indexDir(), *m_pack, m_version);
        // Keeps an earlier refusal, which says more than this general message.
        if (!record.isValid() && m_refusal.isEmpty())
            m_refusal = tr("Invalid metadata");
    }

    // After a refusal the target is an empty path. That request is still built but not started,
    // because executeTask fails first.
    auto request = Net::Request::makeFile(url, target.value_or(QString()));
    request->addHeaderProxy(new Net::ApiHeaderProxy(reason, gameVersion, loader, dependentOn));
    if (validator)
        request->addValidator(validator);
    m_downloadJob->addNetAction(request);
    connect(m_downloadJob.get(), &Task::succeeded, this, &ResourceDownloadTask::onDownloadSucceeded);
    connect(m_downloadJob.get(), &Task::progress, this, &Task::progress);
    connect(m_downloadJob.get(), &Task::stepProgress, this, &ResourceDownloadTask::propagateStepProgress);
    connect(m_downloadJob.get(), &Task::failed, this, [this] { m_downloadJob.reset(); });
    addTask(m_downloadJob);

    // Queued after the download, so the record is written only once the file has arrived. It works
    // on its own copies of the pack and version.
    if (isIndexed && model) {
        ModPlatform::IndexedPack packCopy = *m_pack;
        ModPlatform::IndexedVersion versionCopy = m_version;
        auto* update = new LocalResourceUpdateTask(model->indexDir(), packCopy, versionCopy, false);
        m_updateTask.reset(update);
        // The old names must arrive before the step's succeeded signal, because onMetadataWritten
        // reads them.
        connect(update, &LocalResourceUpdateTask::hasOldResource, this, &ResourceDownloadTask::hasOldResource);
        connect(update, &Task::succeeded, this, &ResourceDownloadTask::onMetadataWritten);
        addTask(m_updateTask);
    }
}

ResourceDownloadTask::~ResourceDownloadTask() = default;

void ResourceDownloadTask::hasOldResource(QString name, QString filename)
{
    m_oldName = std::move(name);
    m_oldFileName = std::move(filename);
}

// Can run several times for one task, as a paused queue calls it again by timer. The order of the
// checks decides which message the user sees: unknown versions, then the wrong instance, then an
// unmarked mod file, then the stored refusal.
void ResourceDownloadTask::executeTask()
{
    const QPointer<ResourceFolderModel> model = m_model;
    if (!property(trackedProperty).toBool()) {
        setProperty(trackedProperty, true);
        auto pack = m_pack;
        auto version = m_version;
        // The retry callback captures the pack, the version and a guarded model pointer rather
        // than this task, which may be gone by then. It does nothing if the folder model is gone
        // or the instance is running. The new task passes through all the checks again and deletes
        // itself when finished.
        Quorvale::registerDownload(this, m_pack->name, [model, pack, version] {
            auto* instance = model ? model->instance() : nullptr;
            if (!instance || instance->isRunning())
                return;
            auto* retry = new ResourceDownloadTask(pack, version, model, true, QStringLiteral("standalone"), QString());
            connect(retry, &Task::finished, retry, &QObject::deleteLater);
            retry->start();
        });
    }
    // The task may have been aborted while it waited for the timer, and must then not start.
    if (state != State::Running)
        return;
    // Polls every 200 ms while the queue is paused. The task stays in the Running state meanwhile,
    // which the test above relies on.
    if (Quorvale::downloadQueuePaused()) {
        Quorvale::setDownloadState(this, QStringLiteral("Queued"));
        QTimer::singleShot(200, this, &ResourceDownloadTask::executeTask);
        return;
    }
    Quorvale::setDownloadState(this, QStringLiteral("Downloading"));

    auto* instance = gameInstance(model);
    PackProfile* profile = instance ? instance->getPackProfile() : nullptr;
    // Comes before the pinned version check, because unknown versions would fail that one too and
    // blame the instance instead of the missing data.
    if (const QString unknown = profile ? unknownVersionsReason(*profile) : QString(); !unknown.isEmpty()) {
        emitFailed(unknown);
        return;
    }
    if (!profile || !Fabric12111::isPinned(profile->getComponentVersion(Fabric12111::minecraftUid),
                                           profile->getComponentVersion(Fabric12111::loaderUid))) {
        emitFailed(tr("Resources require a Minecraft %1 Fabric instance.").arg(Fabric12111::gameVersion));
        return;
    }
    // The model cannot be null here, since a profile was found through it. Only the mods folder
    // needs both marks: a file for the right game version that lists only Forge is refused, while
    // other content is not tested.
    if (model->id() == QLatin1String("mods") &&
        (!m_version.gameVersions.contains(Fabric12111::gameVersion) || !m_version.loaders.testFlag(ModPlatform::Fabric))) {
        emitFailed(tr("This mod file is not marked for Minecraft %1 and Fabric.").arg(Fabric12111::gameVersion));
        return;
    }
    if (!m_refusal.isEmpty()) {
        emitFailed(m_refusal);
        return;
    }
    // Starts the queued steps; every refusal above returns before this point, so no file has been
    // touched by then.
    ConcurrentTask::executeTask();
}

void ResourceDownloadTask::onDownloadSucceeded()
{
    // Drops this object's own reference to the finished job, as the failed handler in the
    // constructor does.
    m_downloadJob.reset();
}

void ResourceDownloadTask::onMetadataWritten()
{
    // The new file is verified and in place and its record written: only now
    // does the older version's file go.
    if (m_oldName.isEmpty() || m_oldFileName == m_version.fileName || !m_model)
        return;
    // The old name was read from stored data, so it gets the same test as the new one before it is
    // used to delete a file.
    if (!isPlainFileName(m_oldFileName))
        return;
    m_model->uninstallResource(m_oldFileName, true);
    // Shader packs keep their settings beside them in a file with ".txt" added to the full name.
    // Going from A.zip to B.zip moves A.zip.txt to B.zip.txt, unless B.zip.txt exists already, in
    // which case both are left alone. A failed move is only a warning, as the pack itself is in
    // place.
    if (!qobject_cast<ShaderPackFolderModel*>(m_model.data()))
        return;
    const QDir folder = m_model->dir();
    const QString oldSettings = folder.filePath(m_oldFileName + QStringLiteral(".txt"));
    const QString newSettings = folder.filePath(m_version.fileName + QStringLiteral(".txt"));
    if (QFileInfo::exists(oldSettings) && !QFileInfo::exists(newSettings) && !FS::move(oldSettings, newSettings))
        logWarning(tr("Failed to rename shader config from '%1' to '%2'").arg(oldSettings, newSettings));
}

void ResourceDownloadTask::recordCompletion()
{
    // The folder or its instance may have been closed during the download; then neither history
    // nor notice is written.
    if (!m_model || !m_model->instance())
        return;
    // Only mods enter the history, while the notice below is sent for every kind of content.
    if (m_model->id() == QLatin1String("mods")) {
        QJsonObject entry{ { QStringLiteral("action"), QStringLiteral("Downloaded") },
                           { QStringLiteral("file"), m_version.fileName },
                           { QStringLiteral("mod"), m_pack->name } };
        appendFeatureHistoryLater(m_model->instance()->instanceRoot(), QStringLiteral("modHistory"), entry, nullptr, {},
                                  UnreadableStore::Skip);
    }
    ContentNotices::get()->notify(QStringLiteral("downloads"), tr("Download complete"), m_pack->name);
}
