/*
 * Installs one version of an FTB pack as a chain of steps, each starting the next when it
 * succeeds. The version manifest is fetched first, then files that carry only CurseForge ids are
 * looked up, the instance is written, and the files are downloaded into its game folder. Files
 * that still have no address go through a prompt and are copied in after the downloads. The steps
 * share m_version, m_fileIds and m_blockedMods, so their order matters: later steps read what
 * earlier ones left there.
 */
#include "modpacks/ftb/FTBPackInstallTask.h"

#include "buildconfig/BuildConfig.h"
#include "core/FileSystem.h"
#include "core/Json.h"
#include "core/settings/INISettingsObject.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "modpacks/ModpackPrompts.h"
#include "modpacks/PackPaths.h"
#include "modpacks/flame/FileResolvingTask.h"
#include "modpacks/flame/FlameManifest.h"
#include "net/ChecksumValidator.h"
#include "net/Environment.h"
#include "net/NetJob.h"
#include "net/Request.h"

#include <QDebug>
#include <QPointer>

namespace FTB {

namespace {

// The deleter posts a deletion instead of running one, because the slots here reset m_netJob while
// the job is still emitting the signal that called them. A plain delete would destroy the sender
// in mid-emission.
std::shared_ptr<NetJob> makeJob(const QString& name, int maxConcurrent = -1)
{
    return std::shared_ptr<NetJob>(new NetJob(name, Net::Environment::get()->network(), maxConcurrent),
                                   [](NetJob* job) { job->deleteLater(); });
}

}  // namespace

PackInstallTask::PackInstallTask(Modpack pack, QString version, QWidget* parent)
    : InstanceTask(), m_pack(std::move(pack)), m_versionName(std::move(version)), m_parent(parent)
{}

PackInstallTask::~PackInstallTask() = default;

QString PackInstallTask::gameFolder() const
{
    return FS::combinePath(stagingPath(), QStringLiteral(".minecraft"));
}

// Also the slot for a child's aborted signal, and called when the prompt returns no answer.
// Returns false without touching anything while the task is in a step that cannot be stopped.
bool PackInstallTask::abort()
{
    if (!canAbort())
        return false;
    bool aborted = true;
    if (m_netJob)
        aborted = m_netJob->abort();
    // The call stands left of && so that the resolver is asked to stop even if the job refused.
    // With the job answering false and the resolver true, the result is false and the base class
    // is not told to abort.
    if (m_modIdResolver)
        aborted = m_modIdResolver->abort() && aborted;
    return aborted ? InstanceTask::abort() : false;
}

void PackInstallTask::executeTask()
{
    setStatus(tr("Getting the manifest..."));
    setAbortable(false);
    const VersionInfo* found = nullptr;
    // The caller gives the version by name, while the address needs its id. The first match wins.
    for (const VersionInfo& info : std::as_const(m_pack.versions))
        if (info.name == m_versionName) {
            found = &info;
            break;
        }
    if (!found) {
        emitFailed(tr("Failed to find pack version %1").arg(m_versionName));
        return;
    }
    auto job = makeJob(QStringLiteral("FTB::VersionFetch"));
    // Pack 7 with version id 42 gives a path ending in /modpack/7/42.
    const QUrl url(BuildConfig.ftbApiBaseUrl + QStringLiteral("/modpack/%1/%2").arg(m_pack.id).arg(found->id));
    auto [request, body] = Net::Request::makeByteArray(url, Net::Request::NoOptions,
                                                       { Net::BodyKind::Manifest, tr("The FTB pack manifest") });
    job->addNetAction(request);
    connect(job.get(), &Task::succeeded, this, [this, body] { onManifestDownloadSucceeded(body); });
    connect(job.get(), &Task::failed, this, &PackInstallTask::onManifestDownloadFailed);
    connect(job.get(), &Task::aborted, this, &PackInstallTask::abort);
    connect(job.get(), &Task::progress, this, &Task::setProgress);
    // Stored before start so that abort can reach the job from its first moment.
    m_netJob = job;
    setAbortable(true);
    job->start();
}

void PackInstallTask::onManifestDownloadSucceeded(QByteArray* responsePtr)
{
    // Copied out before the job is released, so the parsing and the log line below do not depend
    // on the request's buffer.
    const QByteArray response = *responsePtr;
    m_netJob.reset();
    Version version;
    auto object = parseJsonObject(response, QStringLiteral("FTB pack manifest"));
    // readVersion runs only on a well-formed object. A syntax error and a bad field end up in the
    // same variable and are reported alike.
    std::expected<void, QString> read = object ? readVersion(version, *object) : std::unexpected(object.error());
    if (!read) {
        qWarning() << "Error while parsing JSON response from FTB:" << read.error();
        qWarning() << response;
        emitFailed(tr("Could not understand pack manifest:\n") + read.error());
        return;
    }
    // Stored only after a complete read, so the later steps never see a half-filled version.
    m_version = version;
    resolveMods();
}

// Gathers the files that lack an address into one lookup and fills m_fileIds in step with
// m_version.files. For a file with a url, a server-only file and CurseForge file 500, the list
// becomes -1, -1, 500.
void PackInstallTask::resolveMods()
{
    setStatus(tr("Resolving mods..."));
    setAbortable(false);
    setProgress(0, 100);
    m_fileIds.clear();

    Flame::Manifest manifest;
    for (const File& file : std::as_const(m_version.files)) {
        // -1 marks a file that needs no lookup. It still takes a place in the list, otherwise the
        // entries after it would point at the wrong file.
        if (file.serveronly || !file.url.isEmpty()) {
            m_fileIds.append(-1);
            continue;
        }
        // Ids read as 0 when absent or malformed, so a value below 1 means there is neither an
        // address nor a usable id. One such file fails the install before the lookup starts.
        if (file.curseforge.file < 1) {
            emitFailed(tr("Invalid manifest: There's no information available to download the file '%1'!").arg(file.name));
            return;
        }
        Flame::File flameFile;
        flameFile.projectId = file.curseforge.project;
        flameFile.fileId = file.curseforge.file;
        flameFile.required = true;
        flameFile.targetFolder = QStringLiteral("mods");
        manifest.files.insert(flameFile.fileId, flameFile);
        m_fileIds.append(flameFile.fileId);
    }

    // Released from inside its own signals, so deleted later.
    m_modIdResolver = std::shared_ptr<Flame::FileResolvingTask>(new Flame::FileResolvingTask(manifest),
                                                                [](Flame::FileResolvingTask* task) { task->deleteLater(); });
    connect(m_modIdResolver.get(), &Task::succeeded, this, &PackInstallTask::onResolveModsSucceeded);
    connect(m_modIdResolver.get(), &Task::failed, this, &PackInstallTask::onResolveModsFailed);
    connect(m_modIdResolver.get(), &Task::aborted, this, &PackInstallTask::abort);
    connect(m_modIdResolver.get(), &Task::progress, this, &Task::setProgress);
    setAbortable(true);
    m_modIdResolver->start();
}

// Writes each address found back into m_version, so that downloadFiles treats the file like one
// that came with a url. A file without an address becomes a blocked mod; its url stays empty, so
// downloadFiles passes over it and copyBlockedMods brings it in.
void PackInstallTask::onResolveModsSucceeded()
{
    const Flame::Manifest resolved = m_modIdResolver->resolvedManifest();
    for (qsizetype i = 0; i < m_fileIds.size(); ++i) {
        const int id = m_fileIds.at(i);
        if (id < 0)
            continue;
        const Flame::File flameFile = resolved.files.value(id);
        // The same index serves both lists: with -1, -1, 500 in m_fileIds, i = 2 looks up file 500
        // and changes files[2].
        File& file = m_version.files[i];
        if (!flameFile.version.downloadUrl.isEmpty()) {
            file.url = flameFile.version.downloadUrl;
            continue;
        }
        BlockedMod mod;
        mod.name = flameFile.version.fileName;
        mod.websiteUrl = QStringLiteral("%1/download/%2").arg(flameFile.pack.websiteUrl).arg(id);
        mod.hash = flameFile.version.hash;
        mod.targetFolder = flameFile.targetFolder;
        m_blockedMods.append(mod);
    }
    m_modIdResolver.reset();

    if (m_blockedMods.isEmpty()) {
        createInstance();
        return;
    }
    qDebug() << "Blocked files found, displaying file list";
    // The answer may come after this task is gone. The QPointer then reads null and the callback
    // does nothing.
    QPointer<PackInstallTask> self(this);
    ModpackPrompts::get()->findBlockedMods(
        m_parent, tr("Blocked files found"),
        tr("The following files are not available for download in third party launchers.<br/>You will need to manually download them and add them to the instance."),
        m_blockedMods, QStringLiteral("sha1"), this, [self](std::optional<QList<BlockedMod>> answer) {
            if (!self)
                return;
            if (!answer) {
                self->abort();
                return;
            }
            // The answer replaces the list because copyBlockedMods works from the matched flag and
            // local path in it.
            self->m_blockedMods = *answer;
            qDebug() << "Post dialog blocked mods list: " << self->m_blockedMods;
            self->createInstance();
        });
}

void PackInstallTask::createInstance()
{
    setAbortable(false);
    setStatus(tr("Creating the instance..."));
    // The rest runs in the next turn, so the status shows first.
    QMetaObject::invokeMethod(this, &PackInstallTask::buildInstance, Qt::QueuedConnection);
}

// Saving is held back first, then the components and the name, icon and pack identity are set, and
// only after resumeSave is the instance saved. The instance is kept in a member because
// onModDownloadSucceeded still needs it.
void PackInstallTask::buildInstance()
{
    auto settings = std::make_shared<INISettingsObject>(FS::combinePath(stagingPath(), QStringLiteral("instance.cfg")));
    // Each change below would write the whole file again on this thread
    // before the first download starts; it is written once at the end.
    settings->suspendSave();
    m_instance = std::make_unique<MinecraftInstance>(parentSettings(), settings, stagingPath());
    // Registers the instance's own settings now, while saving waits.
    m_instance->settings();
    PackProfile* profile = m_instance->getPackProfile();
    profile->startFromScratch();
    for (const Target& target : std::as_const(m_version.targets))
        if (target.type == QLatin1String("game") && target.name == QLatin1String("minecraft")) {
            profile->setComponentVersion(QStringLiteral("net.minecraft"), target.version, true);
            break;
        }
    static const QList<std::pair<QString, QString>> loaders{
        { QStringLiteral("forge"), QStringLiteral("net.minecraftforge") },
        { QStringLiteral("fabric"), QStringLiteral("net.fabricmc.fabric-loader") },
        { QStringLiteral("neoforge"), QStringLiteral("net.neoforged") },
        { QStringLiteral("quilt"), QStringLiteral("org.quiltmc.quilt-loader") },
    };
    // A target with type modloader, name fabric and version 0.15.0 sets net.fabricmc.fabric-loader
    // to 0.15.0. A name outside the table adds no component and is not an error.
    for (const Target& target : std::as_const(m_version.targets)) {
        if (target.type != QLatin1String("modloader"))
            continue;
        for (const auto& [name, uid] : loaders)
            if (target.name == name)
                profile->setComponentVersion(uid, target.version);
    }
    profile->saveNow();

    m_instance->setName(name());
    m_instance->setIconKey(icon());
    m_instance->setManagedPack(QStringLiteral("ftb"), QString::number(m_pack.id), m_pack.name,
                               QString::number(m_version.id), m_version.name);
    settings->resumeSave();
    m_instance->saveNow();
    onCreateInstanceSucceeded();
}

void PackInstallTask::onCreateInstanceSucceeded()
{
    downloadFiles();
}

// Queues each file that has an address and is not server-only. The job starts only after the whole
// list has passed the path check.
void PackInstallTask::downloadFiles()
{
    setStatus(tr("Downloading mods..."));
    setAbortable(false);
    auto job = makeJob(tr("Mod download"), 1);
    const Modpacks::PathsInside inside(gameFolder());
    for (const File& file : std::as_const(m_version.files)) {
        if (file.serveronly || file.url.isEmpty())
            continue;
        const QString relative = FS::combinePath(file.path, file.name);
        // Judged with links on disk resolved, so a link in the game folder
        // cannot carry a download elsewhere.
        const auto target = inside(relative);
        // One path outside the game folder fails the whole install. The job has not started yet,
        // so none of the pack's files has been fetched.
        if (!target) {
            qWarning() << "Path is outside root" << relative;
            emitFailed(tr("Blocked path traversal in %1").arg(relative));
            return;
        }
        qDebug() << "Will try to download" << file.url << "to" << *target;
        auto request = Net::Request::makeFile(QUrl(file.url), *target);
        if (!file.sha1.isEmpty())
            request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha1, file.sha1));
        job->addNetAction(request);
    }
    connect(job.get(), &Task::succeeded, this, &PackInstallTask::onModDownloadSucceeded);
    connect(job.get(), &Task::failed, this, &PackInstallTask::onModDownloadFailed);
    connect(job.get(), &Task::aborted, this, &PackInstallTask::abort);
    connect(job.get(), &Task::progress, this, &Task::setProgress);
    m_netJob = job;
    setAbortable(true);
    job->start();
}

// The copy is skipped when nothing was blocked. When copyBlockedMods returns false it has already
// reported the failure, so the chain just stops here.
void PackInstallTask::onModDownloadSucceeded()
{
    m_netJob.reset();
    if (m_blockedMods.isEmpty() || copyBlockedMods())
        downloadGameFiles(m_instance.get());
}

// Returns false only after emitFailed, so the caller must not report the failure again.
bool PackInstallTask::copyBlockedMods()
{
    setStatus(tr("Copying Blocked Mods..."));
    setAbortable(false);
    const int total = int(m_blockedMods.size());
    int done = 0;
    setProgress(0, total);
    for (const BlockedMod& mod : std::as_const(m_blockedMods)) {
        // An entry that was not matched has no local file to copy, so the install goes on without
        // it.
        if (!mod.matched) {
            qDebug() << mod.name << "was not matched to a local file, skipping copy";
            continue;
        }
        const QString relative = FS::combinePath(mod.targetFolder, mod.name);
        const auto destination = Modpacks::pathInside(gameFolder(), relative);
        if (!destination) {
            qWarning() << "Path is outside root" << relative;
            emitFailed(tr("Blocked path traversal in %1").arg(relative));
            return false;
        }
        // Shown before the copy: the first of three mods is announced as 0 out of 3, and progress
        // moves to 1 of 3 after it.
        setStatus(tr("Copying Blocked Mods (%1 out of %2 are done)").arg(done).arg(total));
        qDebug() << "Will try to copy" << mod.localPath << "to" << *destination;
        FS::copy copy(mod.localPath, *destination);
        if (!copy())
            qDebug().noquote() << "Copy of" << mod.localPath << "to" << *destination << "Failed:" << copy.failureText();
        ++done;
        setProgress(done, total);
    }
    setAbortable(true);
    return true;
}

// The job is released before the failure is announced, so this task no longer holds it when
// listeners run. The two handlers below follow the same order.
void PackInstallTask::onManifestDownloadFailed(QString reason)
{
    m_netJob.reset();
    emitFailed(reason);
}

void PackInstallTask::onResolveModsFailed(QString reason)
{
    m_modIdResolver.reset();
    emitFailed(reason);
}

void PackInstallTask::onModDownloadFailed(QString reason)
{
    m_netJob.reset();
    emitFailed(reason);
}

}  // namespace FTB
