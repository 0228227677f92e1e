/*
 * Loads the version file of each component in a profile, then hands over to applyPendingActions().
 * runLoadingPass() uses what is already loaded, a local patch or the metadata index, and prepares
 * a download where none of these is enough. Downloads report by their index to downloadSucceeded()
 * or downloadFailed(), and downloadReported() continues or fails the task once none is pending.
 * The state behind d is shared by all these steps, and reports may arrive while a step is still
 * running, so counters and flags are set before anything is started or aborted.
 */
#include "game/ComponentUpdateTask.h"

#include "game/ComponentUpdateTask_p.h"
#include "game/MetadataAccess.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "game/PackProfile_p.h"
#include "meta/MetaLogging.h"
#include "meta/MetaVersion.h"
#include "meta/VersionFileFormat.h"

#include <QFileInfo>

QString metadataFailureLine(const QString& name, const QString& uid, const QString& version, const QString& detail)
{
    // A cache that cannot be written is no reason to try again later.
    if (const QString folder = metadataIndex()->get(uid, version)->unwritableCacheFolder(); !folder.isEmpty())
        return ComponentUpdateTask::tr("Could not save the metadata for %1 %2: the folder %3 is not writable.")
            .arg(name, version, folder);
    const QString line = ComponentUpdateTask::tr("Could not download metadata for %1 %2. Please change the version or try again later.")
                             .arg(name, version);
    return detail.isEmpty() ? line : line + QLatin1Char('\n') + detail;
}

ComponentUpdateTask::ComponentUpdateTask(Mode mode, Net::Mode netmode, PackProfile* list)
    : Task(true), d(std::make_unique<ComponentUpdateState>())
{
    d->profile = list;
    d->mode = mode;
    d->netmode = netmode;
}

ComponentUpdateTask::~ComponentUpdateTask() = default;

Net::Mode ComponentUpdateTask::netMode() const
{
    return d->netmode;
}

bool ComponentUpdateTask::canAbort() const
{
    // One part that cannot be aborted makes the whole answer false, because abort() asks all of
    // them.
    for (const auto& download : d->downloads) {
        if (!download.task->canAbort())
            return false;
    }
    return !d->actionLoad || d->actionLoad->canAbort();
}

bool ComponentUpdateTask::abort()
{
    bool result = true;
    // Aborting a download reports at once and may empty the list under us.
    const auto downloads = d->downloads;
    // The right side of &= is evaluated each time, so a download that refuses does not keep the
    // later ones from being aborted.
    for (const auto& download : downloads)
        result &= download.task->abort();
    // The actions continue when their load ends, and then fail.
    if (const Task::Ptr load = d->actionLoad) {
        // Set before the abort, since the load may report from inside abort() and the flag has to
        // be visible by then.
        d->abortRequested = true;
        result &= load->abort();
    }
    return result;
}

void ComponentUpdateTask::executeTask()
{
    qCDebug(instanceProfileResolveLogC) << "Loading components";
    setStatus(tr("Loading components"));
    runLoadingPass();
}

void ComponentUpdateTask::runLoadingPass()
{
    if (!d->profile) {
        emitFailed(tr("Aborted"));
        return;
    }
    PackProfile* profile = d->profile;
    auto& components = profile->d->components;
    const QString instanceName = profile->instance()->name();
    // Numbers this pass, so the start loop below can tell whether a report from inside start() has
    // already led to a newer one.
    const quint64 pass = ++d->pass;

    d->downloadsSucceeded = true;
    d->downloads.clear();
    LoadOutcome outcome = LoadOutcome::Ready;
    size_t taskIndex = 0;
    QStringList missing;

    // The list is copied: signals of the components may reach code that edits it.
    const QList<ComponentPtr> snapshot = components;
    for (qsizetype row = 0; row < snapshot.size(); ++row) {
        const ComponentPtr& component = snapshot.at(row);
        component->resetComponentProblems();

        LoadOutcome componentOutcome = LoadOutcome::Ready;
        Task::Ptr download;
        if (component->loaded) {
            qCDebug(instanceProfileResolveLogC) << component->getName() << "is already loaded";
            component->refreshCachedValues();
        } else if (const QString path = component->getFilename(); !path.isEmpty() && QFileInfo::exists(path)) {
            auto file = loadVersionFile(QFileInfo(path), false);
            // The component's uid decides, because the patch path was built from it. A file naming
            // another uid is corrected both in memory and on disk.
            if (file->uid != component->uid) {
                file->uid = component->uid;
                saveVersionFile(versionFileToJson(file), path);
            }
            component->file = file;
            component->loaded = true;
            component->refreshCachedValues();
        } else {
            auto metaVersion = metadataIndex()->get(component->uid, component->version);
            // Attached even before its data is there, so that downloadSucceeded() only has to mark
            // the component loaded and refresh its cached values.
            component->metaVersion = metaVersion;
            if (metaVersion->isLoaded()) {
                component->loaded = true;
                component->refreshCachedValues();
            } else if (d->netmode == Net::Mode::Online || metaVersion->data() || metaVersion->hasLocalCopy()) {
                // Offline this only reads the copy in the local cache.
                download = metadataIndex()->loadVersion(component->uid, component->version, d->netmode, false);
                componentOutcome = LoadOutcome::NeedsDownload;
            } else {
                missing.append(tr("No metadata of %1 %2 is cached on this computer. Launch it once online to download it.")
                                   .arg(component->getName(), component->version));
                componentOutcome = LoadOutcome::Failed;
            }
        }
        // Depends on the order of LoadOutcome's values: Failed must rank above NeedsDownload, and
        // that above Ready, so that one component without metadata fails the pass even when others
        // have a download prepared.
        outcome = std::max(outcome, componentOutcome);

        if (download) {
            qCDebug(instanceProfileResolveLogC).noquote()
                << instanceName << "|" << "Remote loading is being run for" << component->getName();
            // The position in d->downloads, not the row in the component list. If only rows 0 and
            // 2 need a download, they get indices 0 and 1. It must advance once per append, as the
            // report handlers look their entry up by it.
            const size_t index = taskIndex++;
            connect(download.get(), &Task::succeeded, this, [this, index] { downloadSucceeded(index); });
            connect(download.get(), &Task::failed, this,
                    [this, index](const QString& reason) { downloadFailed(index, reason); });
            // An abort counts as a failure, so an aborted download is still taken off the pending
            // count and the pass can end.
            connect(download.get(), &Task::aborted, this, [this, index] { downloadFailed(index, tr("Aborted")); });
            d->downloads.append(MetadataDownload{ MetadataDownload::ComponentVersion, size_t(row), false, false,
                                                  download, component, {} });
        }
    }

    // Counted before the loop below starts any download, since one that reports inside start()
    // takes itself off at once.
    d->downloadsPending = size_t(d->downloads.size());
    m_progressTotal = qint64(d->downloads.size());

    switch (outcome) {
        case LoadOutcome::Ready:
            applyPendingActions(d->mode == Launch || d->netmode == Net::Mode::Offline);
            break;
        case LoadOutcome::NeedsDownload: {
            setDetails(d->netmode == Net::Mode::Online
                           ? tr("Downloading metadata for %1 components").arg(d->downloads.size())
                           : tr("Loading metadata for %1 components from the local cache").arg(d->downloads.size()));
            // A download may report inside its start and end this pass (or
            // the whole task); the handles are copied and the loop stops then.
            QList<Task::Ptr> tasks;
            for (const auto& download : d->downloads)
                tasks.append(download.task);
            for (const auto& task : tasks) {
                if (d->pass != pass || !isRunning())
                    break;
                if (!task->isRunning() && !task->isFinished())
                    task->start();
            }
            break;
        }
        case LoadOutcome::Failed:
            // Downloads prepared for other components are not started in this case. The message
            // names each component without metadata, not just the first.
            emitFailed(tr("Some component metadata load tasks failed.") + QLatin1Char('\n') + missing.join('\n'));
            break;
    }
}

// The gate for both report handlers: true only for the first report of a download in the current
// list. Dropping the three connections keeps a second signal of the same task from lowering the
// pending count again.
bool ComponentUpdateTask::acceptReport(size_t taskIndex)
{
    if (taskIndex >= size_t(d->downloads.size())) {
        qCWarning(instanceProfileResolveLogC) << "Got task index outside of results" << taskIndex;
        return false;
    }
    auto& download = d->downloads[qsizetype(taskIndex)];
    disconnect(download.task.get(), &Task::succeeded, this, nullptr);
    disconnect(download.task.get(), &Task::failed, this, nullptr);
    disconnect(download.task.get(), &Task::aborted, this, nullptr);
    if (download.finished) {
        qCWarning(instanceProfileResolveLogC) << "Got multiple results from remote load task" << taskIndex;
        return false;
    }
    return true;
}

void ComponentUpdateTask::downloadSucceeded(size_t taskIndex)
{
    if (!acceptReport(taskIndex))
        return;
    qCDebug(instanceProfileResolveLogC) << "Remote task" << taskIndex << "succeeded";
    auto& download = d->downloads[qsizetype(taskIndex)];
    // The entry is marked and counted before the component is refreshed, because
    // refreshCachedValues() can emit dataChanged() and run other code.
    download.finished = true;
    download.succeeded = true;
    --d->downloadsPending;
    if (download.kind == MetadataDownload::ComponentVersion) {
        // A component removed from the list meanwhile is left alone.
        const ComponentPtr& component = download.component;
        if (d->profile && d->profile->d->components.contains(component)) {
            component->loaded = true;
            component->refreshCachedValues();
        }
    }
    downloadReported();
}

void ComponentUpdateTask::downloadFailed(size_t taskIndex, const QString& reason)
{
    if (!acceptReport(taskIndex))
        return;
    qCDebug(instanceProfileResolveLogC) << "Remote task" << taskIndex << "failed:" << reason;
    // One failure decides the result of the pass, but the other downloads are still waited for, so
    // the final message can list all that failed.
    d->downloadsSucceeded = false;
    auto& download = d->downloads[qsizetype(taskIndex)];
    download.finished = true;
    download.succeeded = false;
    download.failure = reason;
    --d->downloadsPending;
    downloadReported();
}

void ComponentUpdateTask::downloadReported()
{
    setProgress(m_progress + 1, m_progressTotal);
    if (d->downloadsPending != 0)
        return;
    // The profile is checked again here because it may have gone away while the downloads ran.
    if (!d->profile) {
        d->downloads.clear();
        emitFailed(tr("Aborted"));
        return;
    }
    if (d->downloadsSucceeded) {
        // Emptied first, so canAbort() and abort() no longer see these finished downloads while
        // the actions run.
        d->downloads.clear();
        applyPendingActions(d->mode == Launch);
        return;
    }
    QStringList lines;
    for (const auto& download : std::as_const(d->downloads)) {
        if (download.succeeded)
            continue;
        const ComponentPtr& component = download.component;
        lines.append(metadataFailureLine(component->getName(), component->uid, component->version, download.failure));
    }
    // Emptied only now, since the lines above read the component and the failure reason from its
    // entries.
    d->downloads.clear();
    emitFailed(tr("Component metadata update task failed while downloading from remote server:\n%1")
                   .arg(lines.join('\n')));
}

