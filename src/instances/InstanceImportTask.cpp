/*
 * Turns an archive into an instance through a chain of steps that hand over by signals: fetch the
 * file if it is remote, read its entry names on a worker, extract, repair permissions on a worker,
 * then branch by pack kind. The steps share their results through members: m_localArchive, then
 * m_packKind, m_root and m_extractTarget. m_currentTask holds the child task that abort() forwards
 * to. Slots that follow a worker or a queued signal first check isRunning(), because the import
 * may have ended in between.
 */
#include "instances/InstanceImportTask.h"

#include "core/FileSystem.h"
#include "core/archives/ArchiveReader.h"
#include "core/archives/ExtractZipTask.h"
#include "core/settings/INISettingsObject.h"
#include "instances/IconList.h"
#include "instances/InstanceIcon.h"
#include "instances/InstanceServices.h"
#include "instances/ModpackCreationRegistry.h"
#include "instances/NullInstance.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"
#include "net/NetJob.h"
#include "net/Redaction.h"
#include "core/WorkerPool.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtConcurrent>

namespace {
// Settings of an imported instance that would run what the archive says
// (commands, a Java binary, JVM arguments, an environment) unseen, with the
// names the instance's settings show for them.
struct RunningGate {
    const char* key;
    const char* label;
};
// The labels are only marked for translation here and looked up with tr() in
// finishInstanceArchive. The context string has to equal the class name, or that lookup finds no
// translation.
const RunningGate runningGates[] = {
    { "OverrideCommands", QT_TRANSLATE_NOOP("InstanceImportTask", "Custom Commands") },
    { "OverrideJavaLocation", QT_TRANSLATE_NOOP("InstanceImportTask", "Java Installation") },
    { "OverrideJavaArgs", QT_TRANSLATE_NOOP("InstanceImportTask", "Java Arguments") },
    { "OverrideEnv", QT_TRANSLATE_NOOP("InstanceImportTask", "Environment Variables") },
};
}  // namespace

// The installed file takes its name from the key and its suffix from the picture found: key
// "Flame_Sky_Icon" with "icon.png" becomes "Flame_Sky_Icon.png". Without an icon list the answer
// is false too, even when a picture exists, so a caller must not switch to the key on false.
bool installIconFromFolder(const QString& folder, const QString& key)
{
    QString found = IconFiles::findIconFile(folder, key);
    if (found.isEmpty() && QFileInfo(FS::combinePath(folder, QStringLiteral("icon.png"))).isFile())
        found = FS::combinePath(folder, QStringLiteral("icon.png"));
    if (found.isEmpty() && QFileInfo(FS::combinePath(folder, QStringLiteral("overrides/icon.png"))).isFile())
        found = FS::combinePath(folder, QStringLiteral("overrides/icon.png"));
    IconList* icons = InstanceServices::get()->icons();
    if (found.isEmpty() || !icons)
        return false;
    // The new picture may have another suffix than the old one, so installing it would not
    // necessarily overwrite the old file.
    if (icons->iconFileExists(key))
        icons->deleteIcon(key);
    icons->installIcon(found, key + QLatin1Char('.') + QFileInfo(found).suffix());
    return true;
}

InstanceImportTask::InstanceImportTask(QUrl archiveUrl, bool trusted, QWidget* parent, QMap<QString, QString> packInfo)
    : m_archiveUrl(std::move(archiveUrl)), m_trusted(trusted), m_packInfo(std::move(packInfo)), m_dialogParent(parent)
{}

bool InstanceImportTask::abort()
{
    if (!canAbort())
        return false;
    // Tested before m_currentTask, which during detection can still hold the finished download.
    // Cancelling only sets a flag that detectPackKind polls at each entry; the aborted signal
    // follows from packKindDetected once the worker has ended.
    if (m_detection.isRunning()) {
        m_detection.cancel();
        return true;
    }
    if (m_currentTask)
        return m_currentTask->abort();
    return false;
}

void InstanceImportTask::executeTask()
{
    setAbortable(true);
    if (m_archiveUrl.isLocalFile()) {
        // A local file is read where it lies; the cache and the network are not involved.
        m_localArchive = m_archiveUrl.toLocalFile();
        processZipPack();
        return;
    }

    // The address may carry a password; it is shown, and logged with a failure, masked.
    setStatus(tr("Downloading modpack:\n%1").arg(Net::redactUrl(m_archiveUrl)));
    HttpMetaCache* cache = Net::Environment::get()->metacache();
    if (!cache) {
        emitFailed(tr("There is no download cache to put the modpack in."));
        return;
    }
    // The URL path brings its own leading slash: host "h" with path "/packs/a.zip" gives
    // "h//packs/a.zip". The query is left out, so addresses that differ only there share one cache
    // entry.
    const QString key = m_archiveUrl.host(QUrl::FullyDecoded) + QLatin1Char('/') + m_archiveUrl.path(QUrl::FullyDecoded);
    // The decoded path comes from outside; it must not lead out of the cache.
    const QString base = cache->getBasePath(QStringLiteral("general"));
    if (base.isEmpty() || !FS::safeCombinePath(base, FS::removeInvalidPathChars(key, QLatin1Char('-')))) {
        emitFailed(tr("The modpack address leads outside the download cache: %1").arg(Net::redactUrl(m_archiveUrl)));
        return;
    }
    auto entry = cache->resolveEntry(QStringLiteral("general"), key);
    // The key may already hold a file from an earlier import, so the entry is marked stale before
    // the request is built with it.
    entry->setStale(true);
    // The file need not exist yet. Nothing reads this path until the job's success calls
    // processZipPack.
    m_localArchive = entry->getFullPath();

    auto job = makeShared<NetJob>(tr("Modpack download"), Net::Environment::get()->network());
    job->addNetAction(Net::Request::makeCached(m_archiveUrl, entry, Net::Request::ApiHeaders));
    connect(job.get(), &Task::succeeded, this, &InstanceImportTask::processZipPack);
    connect(job.get(), &Task::progress, this, &Task::setProgress);
    connect(job.get(), &Task::stepProgress, this, &InstanceImportTask::propagateStepProgress);
    connect(job.get(), &Task::failed, this, &InstanceImportTask::emitFailed);
    connect(job.get(), &Task::aborted, this, &InstanceImportTask::emitAborted);
    // Keeps the job alive after this method returns and makes it the target of abort().
    m_currentTask = job;
    job->start();
}

namespace {

// What the entries of an archive say it is. Runs on a worker.
InstanceImportTask::Detection detectPackKind(const QString& archive, QPromise<InstanceImportTask::Detection>& promise)
{
    using PackKind = InstanceImportTask::PackKind;
    // The first matching entry in archive order decides, and returning true ends the walk. With
    // "manifest.json" stored ahead of "modrinth.index.json" the pack counts as Flame. The pack
    // markers must match the whole path, so "sub/manifest.json" is passed over, while
    // "instance.cfg" counts at any depth.
    InstanceImportTask::Detection found;
    VRKZip::ArchiveReader reader(archive);
    const auto walked = reader.walkEntries([&](VRKZip::ArchiveReader::File* file) -> std::expected<bool, QString> {
        if (promise.isCanceled())
            return true;
        const QString path = file->filename();
        if (path == QLatin1String("modrinth.index.json")) {
            qDebug() << "Modrinth:" << true;
            found.kind = PackKind::Modrinth;
            return true;
        }
        if (path == QLatin1String("bin/modpack.jar") || path == QLatin1String("bin/version.json")) {
            qDebug() << "Technic:" << true;
            found.kind = PackKind::Technic;
            return true;
        }
        if (path == QLatin1String("manifest.json")) {
            qDebug() << "Flame:" << true;
            found.kind = PackKind::Flame;
            return true;
        }
        // Without a slash this is -1, so mid(0) yields the whole path and the root stays empty.
        // "MyPack/instance.cfg" has its slash at 6 and gives the root "MyPack".
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        if (path.mid(slash + 1) == QLatin1String("instance.cfg")) {
            qDebug() << "Zentrik:" << true;
            found.kind = PackKind::InstanceArchive;
            // The folder to extract, as the archive names it: an archive that stores
            // "./MyPack/..." names its entries with the "./" too.
            QString folder = slash < 0 ? QString() : path.left(slash);
            // "./instance.cfg" lies at the top of the archive, which an empty root stands for.
            if (folder == QLatin1String("."))
                folder.clear();
            found.root = folder;
            return true;
        }
        return false;
    });
    // Stopping early at a match still counts as readable; an error from the reader does not. A
    // cancelled walk also ends up here as readable, which is why packKindDetected tests for
    // cancellation first.
    found.readable = walked.has_value();
    return found;
}

// Gives the user read and write rights on everything extracted (and entry to
// folders). Runs on a worker; returns the warnings to log.
QStringList fixPermissions(const QString& staging)
{
    qDebug() << "Fixing permissions for extracted pack files...";
    QStringList warnings;
    // Hidden entries are skipped, and so is everything below them. Links are
    // not followed: what they point at may lie outside the staging folder.
    QDirIterator it(staging, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        if (entry.isSymLink())
            continue;
        auto permissions = entry.permissions();
        // Rights are added and none taken away: a file with mode 0444 becomes 0644, and a folder
        // with 0444 becomes 0744 because it also needs the execute bit to be entered.
        auto wanted = permissions | QFileDevice::ReadUser | QFileDevice::WriteUser;
        if (entry.isDir())
            wanted |= QFileDevice::ExeUser;
        // Entries that already have the rights are left untouched, which saves a system call for
        // each of them.
        if (wanted == permissions)
            continue;
        if (QFile::setPermissions(entry.filePath(), wanted))
            qDebug() << "Fixed" << entry.filePath();
        else
            warnings << InstanceImportTask::tr("Could not fix permissions for %1").arg(entry.filePath());
    }
    return warnings;
}

}  // namespace

InstanceImportTask::~InstanceImportTask()
{
    // Nothing waits for a worker here. The entry reader holds its own copy of
    // what it needs; an extraction under way reads its task, so the task is
    // stopped and kept until its worker has removed what it wrote.
    m_detection.cancel();
    if (m_extraction && m_extraction->isRunning()) {
        Task::Ptr extraction = m_extraction;
        // The lambda's reference is stored in a connection of the task itself, so the task keeps
        // itself alive without this object. Clearing it on finished breaks that cycle. The
        // connection has to be made before abort(), which may finish the task at once.
        QObject::connect(extraction.get(), &Task::finished, extraction.get(),
                         [keep = extraction]() mutable { keep = nullptr; });
        extraction->abort();
    }
}

void InstanceImportTask::processZipPack()
{
    setStatus(tr("Attempting to determine instance type"));
    // The default for all kinds; packKindDetected moves it for Technic once the kind is known.
    m_extractTarget = stagingPath();
    m_root.clear();
    qDebug() << "Attempting to create instance from" << m_localArchive;
    qDebug() << "Attempting to determine instance type";

    // The entries are read on a worker; the task goes on when it ends.
    m_detection = QtConcurrent::run(workerPool(),
                                    [archive = m_localArchive](QPromise<Detection>& promise) {
                                        // The worker gets a copy of the path and does not touch
                                        // the import task, which may be destroyed while entries
                                        // are still being read.
                                        promise.addResult(detectPackKind(archive, promise));
                                    });
    connect(&m_detectionWatcher, &QFutureWatcher<Detection>::finished, this, &InstanceImportTask::packKindDetected,
            Qt::UniqueConnection);
    // Set after the connection is made, so that a worker which ends quickly cannot have its
    // finished signal missed.
    m_detectionWatcher.setFuture(m_detection);
}

void InstanceImportTask::packKindDetected()
{
    if (!isRunning())
        return;
    // Must come before result(), which needs a stored result to return. A cancelled detection is
    // reported as aborted, not as an unreadable archive.
    if (m_detection.isCanceled() || m_detection.resultCount() == 0) {
        emitAborted();
        return;
    }
    const Detection found = m_detection.result();
    // A read that fails before any match leaves the kind at None. Testing readable first gives the
    // user the more exact message.
    if (!found.readable) {
        emitFailed(tr("Unable to open supplied modpack zip file."));
        return;
    }
    m_packKind = found.kind;
    m_root = found.root;
    if (m_packKind == PackKind::None) {
        emitFailed(tr("Archive does not contain a recognized modpack type."));
        return;
    }
    if (m_packKind == PackKind::Technic) {
        // A Technic archive is unpacked one level deeper, into "minecraft" inside the staging
        // folder. The folder is made here, before the extraction starts.
        m_extractTarget = FS::combinePath(stagingPath(), QStringLiteral("minecraft"));
        QDir().mkpath(m_extractTarget);
    }

    setStatus(tr("Extracting modpack"));
    // m_root is empty except for an instance archive. There it strips the archive's own folder:
    // with the root "MyPack", "MyPack/instance.cfg" lands directly in the staging folder, where
    // finishInstanceArchive opens it.
    auto extraction = makeShared<VRKZip::ExtractZipTask>(m_localArchive, QDir(m_extractTarget), m_root);
    // An archive from outside names its entries plainly, or is refused.
    extraction->setRefuseOddNames(true);
    // Shared by the lambdas below, so it outlives this method and each signal updates the same
    // step instead of adding a new one.
    auto step = std::make_shared<TaskStepProgress>();
    connect(extraction.get(), &Task::finished, this, [this, step] {
        step->state = TaskStepState::Succeeded;
        emit stepProgress(*step);
    });
    // Queued, so the next step runs from the event loop and not inside the extraction's own
    // signal. An abort can slip in before it, which extractFinished checks for.
    connect(extraction.get(), &Task::succeeded, this, &InstanceImportTask::extractFinished, Qt::QueuedConnection);
    connect(extraction.get(), &Task::aborted, this, &InstanceImportTask::emitAborted);
    connect(extraction.get(), &Task::failed, this, [this, step](const QString& reason) {
        step->state = TaskStepState::Failed;
        emit stepProgress(*step);
        emitFailed(reason);
    });
    connect(extraction.get(), &Task::stepProgress, this, &InstanceImportTask::propagateStepProgress);
    connect(extraction.get(), &Task::progress, this, [this, step](qint64 current, qint64 total) {
        step->update(current, total);
        emit stepProgress(*step);
    });
    connect(extraction.get(), &Task::status, this, [this, step](const QString& text) {
        step->status = text;
        emit stepProgress(*step);
    });
    connect(extraction.get(), &Task::warningLogged, this, [this](const QString& line) { m_warnings.append(line); });
    m_currentTask = extraction;
    // Kept apart from m_currentTask, which later steps replace. The destructor needs this handle
    // to stop an extraction under way.
    m_extraction = extraction;
    extraction->start();
}

void InstanceImportTask::extractFinished()
{
    if (!isRunning())
        return;
    // The permission pass has no way to be cancelled, so abort() is refused from here on.
    // startCreation allows it again; the other two ways to finish do not.
    setAbortable(false);
    // The staging path is copied into the lambda, so the worker does not use this object.
    m_permissions = QtConcurrent::run(workerPool(),
                                      [staging = stagingPath()] { return fixPermissions(staging); });
    connect(&m_permissionsWatcher, &QFutureWatcher<QStringList>::finished, this,
            &InstanceImportTask::permissionsFixed, Qt::UniqueConnection);
    m_permissionsWatcher.setFuture(m_permissions);
}

void InstanceImportTask::permissionsFixed()
{
    if (!isRunning())
        return;
    // The worker only collects its warnings; they are logged here, on the task's thread. An entry
    // whose rights could not be changed does not fail the import.
    if (m_permissions.resultCount() > 0) {
        for (const QString& warning : m_permissions.result())
            logWarning(warning);
    }
    switch (m_packKind) {
        case PackKind::InstanceArchive:
            finishInstanceArchive();
            return;
        case PackKind::Technic:
            startTechnic();
            return;
        case PackKind::Flame:
            startFlameCreation();
            return;
        case PackKind::Modrinth:
            startModrinthCreation();
            return;
        // packKindDetected has already refused this kind. Falling through to the failure still
        // makes sure the task ends with a result.
        case PackKind::None:
            break;
    }
    emitFailed(tr("Archive does not contain a recognized modpack type."));
}

// Completes an instance archive without a child task, by editing the extracted instance.cfg in
// place. The values the archive brought for play time, uuid, shortcuts and name are replaced
// before success is reported.
void InstanceImportTask::finishInstanceArchive()
{
    auto settings = std::make_shared<INISettingsObject>(FS::combinePath(stagingPath(), QStringLiteral("instance.cfg")));
    NullInstance instance(parentSettings(), settings, stagingPath());
    // NullInstance and the loop below change the same settings object. Saving is held back until
    // resumeSave(), so the file is not rewritten for each value.
    settings->suspendSave();
    instance.resetPlayTime();
    // A copy that kept its uuid would share it with the instance it was exported from, and
    // InstanceList::getInstanceById, which also matches uuids, returns the first one it meets.
    instance.assignNewUuid();
    // The archive's shortcut files belong to the instance it came from.
    instance.setShortcuts({});
    instance.setName(name());
    // An icon chosen for the import wins. "default" means that none was chosen, so the archive's
    // own key is taken over.
    if (icon() != QLatin1String("default")) {
        instance.setIconKey(icon());
    } else {
        setIcon(instance.iconKey());
        // Runs after setIcon, because icon() now returns the key to search for. The result is not
        // needed: the key stays even when the archive has no picture for it.
        installIconFromFolder(stagingPath(), icon());
    }

    QStringList switchedOff;
    for (const RunningGate& gate : runningGates) {
        const QString key = QString::fromLatin1(gate.key);
        // The key must be registered before it can be read or set, and NullInstance may not have
        // done that. The default false means an archive that lacks the key has nothing to switch
        // off.
        if (!settings->contains(key))
            settings->registerSetting(key, false);
        if (settings->get(key).toBool()) {
            // Only the switch is cleared; the commands, paths or arguments behind it are not
            // changed here, so the user can look at them and turn the switch on again. This
            // happens whatever m_trusted says. With OverrideCommands and OverrideEnv set, the
            // warning lists "Custom Commands, Environment Variables".
            settings->set(key, false);
            switchedOff << tr(gate.label);
        }
    }
    settings->resumeSave();
    if (!switchedOff.isEmpty())
        logWarning(tr("The imported instance's own commands, Java, JVM arguments and environment are switched off "
                      "until you turn them on again in its settings: %1")
                       .arg(switchedOff.join(QStringLiteral(", "))));
    emitSucceeded();
}

void InstanceImportTask::startTechnic()
{
    Task::Ptr technic = ModpackCreationRegistry::get()->makeTechnicTask(parentSettings(), name(), icon(),
                                                                       stagingPath(), QString(), false);
    // A null task means that this build has no maker for the kind. The Flame and Modrinth paths
    // treat null the same way.
    if (!technic) {
        emitFailed(tr("This build cannot import Technic packs."));
        return;
    }
    connect(technic.get(), &Task::succeeded, this, &InstanceImportTask::emitSucceeded);
    connect(technic.get(), &Task::failed, this, &InstanceImportTask::emitFailed);
    m_currentTask = technic;
    technic->start();
}

void InstanceImportTask::startFlameCreation()
{
    QString packId, versionId, overrideId;
    // Without pack information the three ids stay empty and are passed on like that. A key missing
    // from the map also gives an empty string.
    if (!m_packInfo.isEmpty()) {
        packId = m_packInfo.value(QStringLiteral("pack_id"));
        versionId = m_packInfo.value(QStringLiteral("pack_version_id"));
        overrideId = m_packInfo.value(QStringLiteral("original_instance_id"));
    }
    InstanceTask* task = ModpackCreationRegistry::get()->makeFlameCreationTask(
        stagingPath(), parentSettings(), m_dialogParent, m_trusted, packId, versionId, overrideId);
    if (!task) {
        emitFailed(tr("This build cannot import CurseForge packs."));
        return;
    }
    // Hands over the raw pointer; startCreation takes ownership of it. The %1 is filled with the
    // instance name there.
    startCreation(task, QStringLiteral("Flame_%1_Icon"));
}

void InstanceImportTask::startModrinthCreation()
{
    QString packId, versionId, overrideId;
    if (!m_packInfo.isEmpty()) {
        packId = m_packInfo.value(QStringLiteral("pack_id"));
        versionId = m_packInfo.value(QStringLiteral("pack_version_id"));
        // Caller-supplied ids take precedence. Otherwise the address can yield the pack id, while
        // the version and override ids stay empty.
        overrideId = m_packInfo.value(QStringLiteral("original_instance_id"));
    } else if (!m_archiveUrl.isEmpty()) {
        static const QRegularExpression packIdPattern(QStringLiteral("data\\/([^\\/]*)\\/versions"));
        // A path with "data/AB12/versions/" gives "AB12". An address of another form, such as a
        // local file, usually does not match, and captured(1) is then empty.
        packId = packIdPattern.match(m_archiveUrl.toString()).captured(1);
    }
    InstanceTask* task = ModpackCreationRegistry::get()->makeModrinthCreationTask(
        stagingPath(), m_trusted, parentSettings(), m_dialogParent, packId, versionId, overrideId);
    if (!task) {
        emitFailed(tr("This build cannot import Modrinth packs."));
        return;
    }
    startCreation(task, QStringLiteral("Modrinth_%1_Icon"));
}

// The shared end of the Flame and Modrinth paths: passes this import's settings to the creation
// task, wires its signals through and starts it. Everything has to be set before start(), since
// the task may read it right away.
void InstanceImportTask::startCreation(InstanceTask* task, const QString& iconCandidate)
{
    // Takes ownership first, so the task is freed on every way out of this method.
    Task::Ptr handle(task);
    task->setStagingPath(stagingPath());
    task->setParentSettings(parentSettings());
    task->setCustomName(nameWithoutVersion());
    task->setPackName(packName(), packVersion());

    // A chosen icon is left alone. Otherwise "Flame_%1_Icon" with the name "Sky" gives the key
    // "Flame_Sky_Icon", which is adopted only if a picture was installed; if not, the icon stays
    // "default".
    if (icon() == QLatin1String("default")) {
        // The pack's name becomes part of a file name in the icon folder.
        const QString key = FS::removeInvalidFilenameChars(iconCandidate.arg(name()));
        if (installIconFromFolder(stagingPath(), key))
            setIcon(key);
    }
    task->setIcon(icon());
    task->setGroup(group());
    task->setConfirmUpdate(shouldConfirmUpdate());

    // A weak pointer, because a strong one stored in the task's own connection would keep the task
    // alive for good.
    QPointer<InstanceTask> child(task);
    connect(task, &Task::succeeded, this, [this, child] {
        // Read on success and not earlier, as the child may settle while running whether it
        // replaces an existing instance. The values must be copied before emitSucceeded(), whose
        // listeners may ask for them.
        if (child)
            setOverride(child->shouldOverride(), child->overriddenInstanceId());
        emitSucceeded();
    });
    connect(task, &Task::failed, this, &InstanceImportTask::emitFailed);
    connect(task, &Task::progress, this, &Task::setProgress);
    connect(task, &Task::stepProgress, this, &InstanceImportTask::propagateStepProgress);
    connect(task, &Task::status, this, &Task::setStatus);
    connect(task, &Task::details, this, &Task::setDetails);
    connect(task, &Task::aborted, this, &InstanceImportTask::emitAborted);
    connect(task, &Task::abortStatusChanged, this, &Task::setAbortable);
    connect(task, &Task::abortButtonTextChanged, this, &Task::setAbortButtonText);
    connect(task, &Task::warningLogged, this, [this](const QString& line) { m_warnings.append(line); });
    // Replaces the finished extraction as the target of abort(), which is allowed again from the
    // next line on.
    m_currentTask = handle;
    setAbortable(true);
    task->start();
}
