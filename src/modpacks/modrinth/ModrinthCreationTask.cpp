/*
 * Installs or updates a Modrinth pack whose archive is already unpacked in the staging folder.
 * executeTask looks for an installed copy; an update passes through startUpdate and
 * continueUpdate, which shorten the download list and schedule old files for removal, and both
 * routes meet in buildInstance. From there the steps run in a row, many of them as callbacks:
 * place the overrides, ask about files, create the instance, download, write metadata, replace old
 * files. m_files holds what is to be fetched, and m_existingInstance is set only for an update,
 * which later steps test.
 */
#include "modpacks/modrinth/ModrinthCreationTask.h"

#include "buildconfig/BuildConfig.h"
#include "content/Mod.h"
#include "content/EnsureMetadataTask.h"
#include "core/FileSystem.h"
#include "core/RunOnWorker.h"
#include "core/StringUtils.h"
#include "core/archives/ArchiveReader.h"
#include "core/settings/INISettingsObject.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "instances/InstanceList.h"
#include "instances/InstanceServices.h"
#include "modpacks/ModpackPrompts.h"
#include "modpacks/OverrideLists.h"
#include "modpacks/PackPaths.h"
#include "modpacks/ReplaceOldFiles.h"
#include "net/ApiHeaderProxy.h"
#include "net/ChecksumValidator.h"
#include "net/Environment.h"
#include "net/NetJob.h"
#include "net/SizeValidator.h"
#include "platforms/ModLoaderType.h"
#include "platforms/Packwiz.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// Used for the index in the staging folder and for the copy kept in the mrpack folder, which
// startUpdate looks for at the next update.
const QString indexName = QStringLiteral("modrinth.index.json");

// The name comes from the pack, so its control characters are escaped before it goes into a
// message.
QString arbitraryLocation(const QString& name)
{
    return QObject::tr("One of the files has a path that leads to an arbitrary location (%1). This is a security risk and isn't allowed.")
        .arg(escapeControlCharacters(name));
}

// The refusal when the overrides placed in gameFolder hold a folder where the
// index lists a file, or a file where it needs a folder; empty otherwise.
QString clashWithOverrides(const QString& gameFolder, const QStringList& paths)
{
    const auto text = [](const char* source) { return QCoreApplication::translate("ModrinthCreationTask", source); };
    for (const QString& path : paths) {
        const QString cleaned = QDir::cleanPath(path);
        if (QFileInfo(FS::combinePath(gameFolder, cleaned)).isDir())
            return text("Could not understand pack index:\n") +
                   text("The index lists %1 as a file, but the pack's overrides hold a folder there.")
                       .arg(escapeControlCharacters(cleaned));
        // Walks up through the parent folders: for "config/a/b.json" it looks at "config/a" and
        // then at "config". The test slash > 0 also keeps slash - 1 from reaching -1, which
        // lastIndexOf takes as the last character.
        for (qsizetype slash = cleaned.lastIndexOf(QLatin1Char('/')); slash > 0;
             slash = cleaned.lastIndexOf(QLatin1Char('/'), slash - 1)) {
            const QFileInfo folder(FS::combinePath(gameFolder, cleaned.left(slash)));
            // A parent that does not exist yet is no clash; one that exists as something other
            // than a folder is.
            if (folder.exists() && !folder.isDir())
                return text("Could not understand pack index:\n") +
                       text("The index lists %1 as a file, but the pack's overrides hold %2 as a file.")
                           .arg(escapeControlCharacters(cleaned), escapeControlCharacters(cleaned.left(slash)));
        }
    }
    return QString();
}

// Moves the pack's index and override folders into place and checks the
// links they bring and the index's files against them; the error text,
// empty on success. Blocking: a worker runs it.
QString placeModrinthOverrides(const QString& staging, const QString& rootPath, const QStringList& files)
{
    // Only the index and the overrides come from the archive; the instance's
    // own files (settings, components, patches, feature store) are ours.
    if (!Modpacks::keepOnly(staging, { indexName, QStringLiteral("overrides"), QStringLiteral("client-overrides") }))
        return QCoreApplication::translate("ModrinthCreationTask", "Could not clear the staging folder of the pack's other files.");
    const QString mrpackFolder = FS::combinePath(staging, QStringLiteral("mrpack"));
    const QString index = FS::combinePath(staging, indexName);
    const QString keptIndex = FS::combinePath(mrpackFolder, indexName);
    // Creates the mrpack folder, which the move below and the override lists need.
    FS::ensureFilePathExists(keptIndex);
    FS::move(index, keptIndex);

    const QString gameFolder = FS::combinePath(staging, rootPath);
    const QString overrides = FS::combinePath(staging, QStringLiteral("overrides"));
    if (QFileInfo(overrides).isDir()) {
        // The list is written before the move, while the folder still holds the overrides by
        // themselves. The next update reads it back to know which files to remove.
        writeOverrideList(QStringLiteral("overrides"), mrpackFolder, overrides);
        if (!FS::move(overrides, gameFolder)) {
            return QCoreApplication::translate("ModrinthCreationTask", "Could not rename the overrides folder:\n") +
                   QStringLiteral("overrides");
        }
    }
    const QString clientOverrides = FS::combinePath(staging, QStringLiteral("client-overrides"));
    if (QFileInfo(clientOverrides).isDir()) {
        writeOverrideList(QStringLiteral("client-overrides"), mrpackFolder, clientOverrides);
        // Goes on top of the folder that overrides has just become, so it has to come second.
        if (!FS::overrideFolder(gameFolder, clientOverrides)) {
            return QCoreApplication::translate("ModrinthCreationTask", "Could not rename the client overrides folder:\n") +
                   QStringLiteral("client overrides");
        }
    }
    // Moving a folder up a level changes where its relative links lead.
    if (QFileInfo(gameFolder).isDir()) {
        if (auto link = Modpacks::linkLeaving(gameFolder, gameFolder)) {
            return arbitraryLocation(QDir(gameFolder).relativeFilePath(*link));
        }
    }
    // Judged before the downloads are asked for: one could never be written.
    return clashWithOverrides(gameFolder, files);
}

}  // namespace

ModrinthCreationTask::ModrinthCreationTask(QString stagingPath, bool trustedSource, SettingsObject* globalSettings,
                                           QWidget* parent, QString packId, QString packVersionId,
                                           QString updateTargetId)
    : m_parent(parent), m_trusted(trustedSource), m_managedId(std::move(packId)),
      m_managedVersionId(std::move(packVersionId))
{
    setStagingPath(stagingPath);
    setParentSettings(globalSettings);
    setOverride(false, updateTargetId);
}

ModrinthCreationTask::~ModrinthCreationTask()
{
    // The task owns the Mod objects that createInstance puts here. The metadata step works with
    // the same pointers but leaves them to this task.
    qDeleteAll(m_resources);
}

bool ModrinthCreationTask::abort()
{
    if (!canAbort())
        return false;
    // Points to the download job or the metadata step, whichever was started last, and is null
    // before the first.
    if (m_currentTask)
        m_currentTask->abort();
    return InstanceTask::abort();
}

// Reads one index and moves its files into files. With takePackData the pack's name and versions
// are taken over and the paths are judged, which is wanted for the new index and not for the
// installed one. With askOptional the optional files wait in m_optional for an answer; otherwise
// they join the list as disabled files. On false the failure has already been emitted, so callers
// just return.
bool ModrinthCreationTask::readPackIndex(const QString& indexPath, std::vector<Modrinth::PackFile>& files,
                                         bool takePackData, bool askOptional)
{
    Modrinth::PackIndex partial;
    auto index = Modrinth::readIndexFile(indexPath, takePackData, &partial);
    // When reading fails, what was read so far is in partial, so the name and version are still
    // noted before the error is reported.
    Modrinth::PackIndex& read = index ? *index : partial;
    if (takePackData) {
        // A version id given to the constructor wins over the one in the index. m_indexVersion
        // takes the index's own in either case.
        if (m_managedVersionId.isEmpty())
            m_managedVersionId = read.versionId;
        m_managedName = read.name;
        m_indexVersion = read.versionId;
    }
    for (auto& file : read.required)
        files.push_back(std::move(file));
    if (!index) {
        emitFailed(tr("Could not understand pack index:\n") + index.error());
        return false;
    }
    if (takePackData) {
        m_minecraftVersion = read.minecraftVersion;
        m_fabricVersion = read.fabricVersion;
        // Every path is judged before any question is asked or file placed.
        const QString gameFolder = FS::combinePath(stagingPath(), m_rootPath);
        const Modpacks::PathsInside inside(gameFolder);
        QStringList paths;
        // Optional files are judged here too, while they still have the path the pack gave them.
        for (const auto* list : { &files, &read.optional }) {
            for (const auto& file : *list) {
                if (!Modpacks::isPlainPackPath(file.path) || !inside(file.path)) {
                    emitFailed(arbitraryLocation(file.path));
                    return false;
                }
                paths << file.path;
            }
        }
        // The test above looks at one path at a time; this one looks at how the paths go together.
        if (const QString clash = Modrinth::checkFilePaths(paths); !clash.isEmpty()) {
            emitFailed(tr("Could not understand pack index:\n") + clash);
            return false;
        }
    }
    if (askOptional) {
        m_optional = std::move(read.optional);
    } else {
        // "mods/a.jar" becomes "mods/a.jar.disabled": the file is still downloaded, but under a
        // name that is not loaded as a mod.
        for (auto& file : read.optional) {
            file.path += QStringLiteral(".disabled");
            file.required = false;
            files.push_back(std::move(file));
        }
    }
    return true;
}

void ModrinthCreationTask::executeTask()
{
    InstanceList* list = InstanceServices::get()->instanceList();
    BaseInstance* existing = nullptr;
    if (list) {
        // An id given for the update decides alone, with no search by name if it is not found.
        // Without an id the pack's managed name is tried first, then its name as an instance id.
        if (!overriddenInstanceId().isEmpty()) {
            existing = list->getInstanceById(overriddenInstanceId());
        } else {
            existing = list->getInstanceByManagedName(packName());
            if (!existing)
                existing = list->getInstanceById(packName());
        }
    }
    // A new install leaves the index to buildInstance, which also asks about the optional files.
    if (!existing) {
        buildInstance();
        return;
    }

    // Read before the question, because an update compares this list with the old one. Optional
    // files are not asked about on this route and end up disabled.
    if (!readPackIndex(FS::combinePath(stagingPath(), indexName), m_files, true, false))
        return;
    // Keeps buildInstance from reading the index again, which would add each file to m_files a
    // second time.
    m_indexRead = true;
    // The staged game folder takes the name of the installed one, so that the two line up when the
    // files are replaced.
    m_rootPath = QFileInfo(existing->gameRoot()).fileName();

    chooseUpdateOrNew(m_parent, existing, [this] { buildInstance(); },
                      [this](BaseInstance* target) { startUpdate(target); });
}

void ModrinthCreationTask::startUpdate(BaseInstance* existing)
{
    const QString oldIndexFolder = FS::combinePath(QDir(existing->instanceRoot()).absolutePath(), QStringLiteral("mrpack"));
    const QString oldIndex = FS::combinePath(oldIndexFolder, indexName);
    // Without the old index it is unknown which files the old version brought, so none can be
    // scheduled for removal, and the user decides whether to go on.
    if (!QFileInfo::exists(oldIndex)) {
        QPointer<ModrinthCreationTask> self(this);
        // The instance may go (deleted from the list) while the question is open.
        const QPointer<BaseInstance> held(existing);
        ModpackPrompts::get()->askToContinue(
            m_parent, tr("No index file."),
            tr("We couldn't find a suitable index file for the older version. This may cause some of the files to be duplicated. Do you want to continue?"),
            this, [self, held](bool ok) {
                // The answer may come when the task has been deleted or has already ended, and
                // nothing may be emitted for it then.
                if (!self || !self->isRunning())
                    return;
                if (!ok)
                    self->emitAborted();
                else if (!held)
                    self->failInstanceGone();
                else
                    self->continueUpdate(held, false);
            });
        return;
    }

    // takePackData is off for this read, so name and versions stay those of the new index.
    std::vector<Modrinth::PackFile> oldFiles;
    if (!readPackIndex(oldIndex, oldFiles, false, false))
        return;
    // Files both versions share stay where they are: neither fetched nor removed.
    for (auto it = m_files.begin(); it != m_files.end() && !oldFiles.empty();) {
        auto match = std::find_if(oldFiles.begin(), oldFiles.end(),
                                  [&](const Modrinth::PackFile& old) { return old.hash == it->hash; });
        if (match == oldFiles.end()) {
            ++it;
            continue;
        }
        qDebug() << "Removed file at" << it->path << "from list of downloads";
        it = m_files.erase(it);
        oldFiles.erase(match);
    }
    const QString oldGameDir = existing->gameRoot();
    for (const auto& old : oldFiles)
        scheduleFileRemoval(oldGameDir, old.path, true);
    // The override lists hold names without hashes, so there is nothing to compare: the old
    // version's overrides are all scheduled, including those the new version brings again.
    for (const QString& name : { QStringLiteral("overrides"), QStringLiteral("client-overrides") })
        for (const QString& line : readOverrideList(name, oldIndexFolder))
            scheduleFileRemoval(oldGameDir, line, false);
    continueUpdate(existing, true);
}

void ModrinthCreationTask::continueUpdate(BaseInstance* existing, bool)
{
    // The members are set in the callback, once the instance to replace is settled. The game root
    // is copied because the instance can be deleted from the list while later steps run, and
    // replaceOldFiles still needs the path.
    overrideInstance(m_parent, existing, [this](BaseInstance* target) {
        m_existingInstance = target;
        m_existingGameRoot = target->gameRoot();
        buildInstance();
    });
}

void ModrinthCreationTask::buildInstance()
{
    // An update has read the index in executeTask; a new install reads it here.
    if (!m_indexRead) {
        if (!readPackIndex(FS::combinePath(stagingPath(), indexName), m_files, true, true))
            return;
        m_indexRead = true;
        if (!m_optional.empty()) {
            QStringList paths;
            for (const auto& file : m_optional)
                paths << file.path;
            QPointer<ModrinthCreationTask> self(this);
            ModpackPrompts::get()->chooseOptionalFiles(
                m_parent, paths, this, [self](std::optional<QStringList> chosen) {
                    if (!self)
                        return;
                    // No value means the question was cancelled, which ends the task. An empty
                    // list is an answer: none of the optional files is wanted, and all of them are
                    // added as disabled.
                    if (!chosen) {
                        self->emitAborted();
                        return;
                    }
                    for (auto& file : self->m_optional) {
                        // The question showed the plain paths, so the comparison has to come
                        // before the suffix is added.
                        if (chosen->contains(file.path)) {
                            file.required = true;
                        } else {
                            file.required = false;
                            file.path += QStringLiteral(".disabled");
                        }
                        self->m_files.push_back(std::move(file));
                    }
                    self->m_optional.clear();
                    self->placeFiles();
                });
            // The callback carries on with placeFiles. Falling through would place the files
            // before the answer is there.
            return;
        }
    }
    placeFiles();
}

void ModrinthCreationTask::placeFiles()
{
    // The overrides of a large pack take a while to list, copy and check.
    QStringList files;
    for (const auto& file : m_files)
        files << file.path;
    // The worker gets copies of the paths and does not touch the task. The names already carry the
    // ".disabled" suffix, so clashes are judged against the names that will be written.
    runOnWorker(
        this,
        [staging = stagingPath(), root = m_rootPath, files] { return placeModrinthOverrides(staging, root, files); },
        [this](const QString& error) {
            if (!error.isEmpty()) {
                emitFailed(error);
                return;
            }
            confirmPlacedFiles();
        });
}

void ModrinthCreationTask::confirmPlacedFiles()
{
    // Asked after the overrides are in place, because confirmUntrustedFiles also looks for files
    // in the staged mods folder.
    QPointer<ModrinthCreationTask> self(this);
    confirmUntrustedFiles([self](bool ok) {
        if (!self)
            return;
        if (!ok) {
            self->emitAborted();
            return;
        }
        self->createInstance();
    });
}

void ModrinthCreationTask::createInstance()
{
    const QString configPath = FS::combinePath(stagingPath(), QStringLiteral("instance.cfg"));
    // Set but null means an update whose instance has been deleted in the meantime; not set means
    // a new install.
    if (m_existingInstance && !*m_existingInstance) {
        failInstanceGone();
        return;
    }
    if (m_existingInstance) {
        // An update keeps the instance's own settings; only the pack keys change.
        const QString installed = FS::combinePath((*m_existingInstance)->instanceRoot(), QStringLiteral("instance.cfg"));
        // QFile::copy does not overwrite, so a file already there has to go first. Both come
        // before the settings object is made from this path.
        QFile::remove(configPath);
        QFile::copy(installed, configPath);
    }
    auto settings = std::make_shared<INISettingsObject>(configPath);
    // Each change below would save (and sync) the whole file on this thread
    // before the first download starts; it is written once at the end.
    settings->suspendSave();
    m_createdInstance = std::make_unique<MinecraftInstance>(parentSettings(), settings, stagingPath());
    m_createdInstance->settings();

    PackProfile* components = m_createdInstance->getPackProfile();
    components->startFromScratch();
    components->setComponentVersion(QStringLiteral("net.minecraft"), m_minecraftVersion, true);
    // Stays empty without Fabric; addDownload passes it on in the request headers.
    m_loaderName.clear();
    if (!m_fabricVersion.isEmpty()) {
        components->setComponentVersion(QStringLiteral("net.fabricmc.fabric-loader"), m_fabricVersion);
        m_loaderName = ModPlatform::modLoaderName(ModPlatform::Fabric);
    }
    // An update leaves icon and name as they were copied from the installed instance.
    if (!m_existingInstance) {
        if (icon() != QLatin1String("default"))
            m_createdInstance->setIconKey(icon());
        else if (!m_managedId.isEmpty())
            m_createdInstance->setIconKey(QStringLiteral("modrinth"));
    }
    applyManagedPackInfo(m_createdInstance.get());
    applyExportVersion(m_createdInstance.get());
    if (!m_existingInstance)
        m_createdInstance->setName(name());
    settings->resumeSave();
    m_createdInstance->saveNow();

    auto job = makeShared<NetJob>(tr("Mod Download Modrinth"), Net::Environment::get()->network());
    const QString gameFolder = FS::combinePath(stagingPath(), m_rootPath);
    QDir().mkpath(gameFolder);
    // The paths are judged once more, now that the overrides are in place and files not chosen
    // carry their suffix.
    const Modpacks::PathsInside inside(gameFolder);
    for (const auto& file : m_files) {
        const QString name = file.path;
        const auto target = inside(name);
        if (!target) {
            emitFailed(arbitraryLocation(name));
            return;
        }
        // Files below mods get a Mod object, keyed by hash, for the metadata step. Others, such as
        // resource packs, are just downloaded.
        if (name.startsWith(QLatin1String("mods/"))) {
            auto* mod = new Mod(QFileInfo(*target));
            ModDetails details;
            details.modId = *target;
            mod->setDetails(details);
            const QString key = QString::fromLatin1(file.hash.toHex());
            // Two files with the same hash share a key. The earlier object is deleted, because
            // insert would replace its pointer and leak it; for a new key take returns null and
            // delete does nothing.
            delete m_resources.take(key);
            m_resources.insert(key, mod);
        }
        if (file.downloads.isEmpty()) {
            emitFailed(tr("The file '%1' is missing a download link. This is invalid in the pack format.").arg(name));
            return;
        }
        // The queue is shared with the failure handler in addDownload. With the addresses a, b and
        // c, a is tried here and b after a fails; that second call has no fallback, so c is not
        // used.
        auto rest = std::make_shared<QQueue<QUrl>>(file.downloads);
        const QUrl first = rest->dequeue();
        qDebug() << "Will try to download" << first << "to" << *target;
        addDownload(job.get(), file, *target, first, !rest->isEmpty(), rest);
    }

    // Connected before the job starts, so that a job that ends at once is not missed.
    connect(job.get(), &Task::succeeded, this, &ModrinthCreationTask::startMetadataStep);
    connect(job.get(), &Task::failed, this, &ModrinthCreationTask::emitFailed);
    connect(job.get(), &Task::aborted, this, &ModrinthCreationTask::emitAborted);
    connect(job.get(), &Task::progress, this, [this](qint64 current, qint64 total) {
        setDetails(tr("%1 out of %2 complete").arg(current).arg(total));
        setProgress(current, total);
    });
    connect(job.get(), &Task::stepProgress, this, &ModrinthCreationTask::propagateStepProgress);
    setStatus(tr("Downloading mods..."));
    m_currentTask = job;
    setAbortable(true);
    job->start();
}

void ModrinthCreationTask::addDownload(NetJob* job, const Modrinth::PackFile& file, const QString& target,
                                       const QUrl& url, bool withFallback, std::shared_ptr<QQueue<QUrl>> rest)
{
    const QString reason = m_existingInstance ? QStringLiteral("update") : QStringLiteral("modpack");
    const QString dependentOn = m_managedId.isEmpty() ? QString() : m_managedVersionId;
    auto download = Net::Request::makeFile(url, target);
    download->addHeaderProxy(new Net::ApiHeaderProxy(reason, m_minecraftVersion, m_loaderName, dependentOn));
    // The hash from the index is checked for each download. SHA-1 comes on top when the index
    // gives one, and a negative size means there is no size to check.
    download->addValidator(new Net::ChecksumValidator(file.hashAlgorithm, QString::fromLatin1(file.hash.toHex())));
    if (!file.sha1.isEmpty())
        download->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha1, QString::fromLatin1(file.sha1.toHex())));
    if (file.fileSize >= 0)
        download->addValidator(new Net::SizeValidator(file.fileSize));
    if (withFallback) {
        // Only the second address is ever tried; its download decides.
        QPointer<NetJob> guardedJob(job);
        QPointer<Net::Request> failedOne(download.get());
        // The lambda copies file, since the argument refers to an element owned by the caller. Job
        // and request are held as guarded pointers, because either may be gone when the failure
        // arrives.
        connect(download.get(), &Task::failed, this, [this, guardedJob, failedOne, file, target, rest] {
            if (!guardedJob || rest->isEmpty())
                return;
            const QUrl next = rest->dequeue();
            qDebug() << "Trying the next address" << next << "for" << target;
            // The second download joins the job before the first request is reported as succeeded,
            // so the job already holds it when that report arrives.
            addDownload(guardedJob, file, target, next, false, rest);
            if (failedOne)
                emit failedOne->succeeded();
        });
    }
    job->addNetAction(download);
}

// Runs once the downloads have succeeded, since the files have to be on disk. The new hash holds
// the same pointers under the same keys.
void ModrinthCreationTask::startMetadataStep()
{
    const QDir indexFolder(FS::combinePath(m_createdInstance->modsRoot(), QStringLiteral(".index")));
    QHash<QString, Resource*> resources;
    for (auto it = m_resources.cbegin(); it != m_resources.cend(); ++it)
        resources.insert(it.key(), it.value());
    auto task = makeShared<EnsureMetadataTask>(resources, indexFolder, ModPlatform::ResourceProvider::Modrinth);
    task->setLockUpdates(true);
    connect(task.get(), &Task::succeeded, this, &ModrinthCreationTask::finishInstall);
    connect(task.get(), &Task::failed, this, &ModrinthCreationTask::emitFailed);
    connect(task.get(), &Task::aborted, this, &ModrinthCreationTask::emitAborted);
    connect(task.get(), &Task::progress, this, [this](qint64 current, qint64 total) {
        setDetails(tr("%1 out of %2 complete").arg(current).arg(total));
        setProgress(current, total);
    });
    connect(task.get(), &Task::stepProgress, this, &ModrinthCreationTask::propagateStepProgress);
    // From here an abort reaches this step instead of the finished download job.
    m_currentTask = task;
    task->start();
}

void ModrinthCreationTask::finishInstall()
{
    if (!m_existingInstance) {
        replaceOldFiles();
        return;
    }
    // The steps below change the installed instance, so the task can no longer be aborted from
    // here on.
    setAbortable(false);
    BaseInstance* existing = *m_existingInstance;
    // The instance may have been deleted while the files were downloading, so it is looked at
    // again.
    if (!existing) {
        failInstanceGone();
        return;
    }
    offerNewVersionName(m_parent, existing, m_createdInstance.get(), name(), [this, existing] {
        // createInstance wrote this data to the staged instance; the installed one is a separate
        // object and gets it here.
        applyManagedPackInfo(existing);
        applyExportVersion(existing);
        replaceOldFiles();
    });
}

void ModrinthCreationTask::replaceOldFiles()
{
    Modpacks::replaceOldFiles(this, m_existingGameRoot, [this](const QString& reason) { emitFailed(reason); }, [this] {
        // The records are cleaned up after the old files have gone, because the check looks at
        // which files still exist.
        if (shouldOverride())
            removeRecordsOfRemovedMods();
        downloadGameFiles(m_createdInstance.get());
    });
}

void ModrinthCreationTask::removeRecordsOfRemovedMods()
{
    // A mod the new version dropped takes its record along, or the content
    // list keeps showing it as installed from the platform.
    const QString mods = QDir(FS::combinePath(m_existingGameRoot, QStringLiteral("mods"))).absolutePath();
    const QDir records(FS::combinePath(mods, QStringLiteral(".index")));
    if (!records.exists())
        return;
    QSet<QString> removed;
    for (const QString& path : filesToRemove()) {
        const QFileInfo info(path);
        // Leaves out files that still exist and files not directly in the mods folder, so
        // "mods/sub/a.jar" has no effect on the records.
        if (info.exists() || QDir(info.absolutePath()).absolutePath() != mods)
            continue;
        QString name = info.fileName();
        // The suffix is nine characters long: "a.jar.disabled" becomes "a.jar", the form compared
        // with the names in the records.
        if (name.endsWith(QLatin1String(".disabled")))
            name.chop(9);
        removed.insert(name);
    }
    if (removed.isEmpty())
        return;
    for (const auto& record : Packwiz::V1::readAllModMetadata(records)) {
        const QString name = record.filename;
        // A record stays as long as its mod is there under either name. If "a.jar" was removed but
        // "a.jar.disabled" exists, the mod is still installed and keeps its record.
        if (removed.contains(name) && !QFileInfo::exists(FS::combinePath(mods, name)) &&
            !QFileInfo::exists(FS::combinePath(mods, name + QStringLiteral(".disabled"))))
            Packwiz::V1::removeModMetadata(records, record.slug);
    }
}

// Passes true on at once when there is nothing to ask about; otherwise the answer comes from the
// prompt, possibly after this method has returned.
void ModrinthCreationTask::confirmUntrustedFiles(std::function<void(bool)> answer)
{
    const Config& config = BuildConfig;
    QStringList list;
    for (const auto& file : m_files) {
        for (const QUrl& url : file.downloads) {
            const bool https = url.scheme() == QLatin1String("https");
            const QString host = url.host(QUrl::FullyDecoded);
            // A pack from a trusted source may use any of the configured pack hosts, any other
            // pack just the one file host. One address that fails the test is enough to list the
            // file, since a fallback could use it, and break keeps the file from being listed
            // twice.
            const bool known = m_trusted ? config.modrinthPackHosts().contains(host) : host == config.modrinthFileHost();
            if (!https || !known) {
                list << file.path;
                break;
            }
        }
    }
    // Mods that came with the overrides have no address to judge, so for other sources they are
    // listed by their place in the mods folder.
    if (!m_trusted) {
        const QString gameFolder = FS::combinePath(stagingPath(), m_rootPath);
        const QString mods = FS::combinePath(gameFolder, QStringLiteral("mods"));
        if (QFileInfo(mods).isDir())
            list << Modpacks::filesBelow(gameFolder, mods);
    }
    if (list.isEmpty()) {
        answer(true);
        return;
    }
    ModpackPrompts::get()->confirmUntrustedFiles(m_parent, list, this, std::move(answer));
}

void ModrinthCreationTask::applyManagedPackInfo(BaseInstance* instance)
{
    // Without a pack id the instance is still marked as a Modrinth pack, under the name of the
    // task and with empty ids and version.
    if (!m_managedId.isEmpty())
        instance->setManagedPack(QStringLiteral("modrinth"), m_managedId, m_managedName, m_managedVersionId,
                                 packVersion());
    else
        instance->setManagedPack(QStringLiteral("modrinth"), QString(), name(), QString(), QString());
}

void ModrinthCreationTask::applyExportVersion(BaseInstance* instance) const
{
    // An export of the instance starts from the version the pack is at now.
    const auto settings = instance->settings();
    // An index without a version, or settings that do not know this key, leave the export version
    // alone.
    if (!m_indexVersion.isEmpty() && settings && settings->contains(QStringLiteral("ExportVersion")))
        settings->set(QStringLiteral("ExportVersion"), m_indexVersion);
}
