/*
 * Puts files and folders into a content folder, removes them, switches them on and off, and locks
 * them against updates. Installs meet in startInstall, which refuses bad input at once and hands
 * the copying to a ResourceInstallTask. The model holds running installs, lookups and deletions in
 * lists, and each drops out through its own finished signal. Changes on disk reach the view
 * through update() or, after an install into a watched folder, through the watcher. Successful mod
 * imports queue history entries, written together once the last running install has ended.
 */
#include "content/ResourceFolderModel.h"

#include "content/ContentPrompts.h"
#include "content/LocalResourceUpdateTask.h"
#include "platforms/FlameAPI.h"
#include "content/ResourceInstallTask.h"
#include "core/FileSystem.h"
#include "core/TrashTask.h"
#include "core/WorkerPool.h"
#include "platforms/Packwiz.h"
#include "instances/FeatureStore.h"
#include "instances/BaseInstance.h"
#include "content/FabricModCheck.h"

#include <QFile>
#include <QJsonObject>
#include <QThreadPool>

#include <utility>

#include <sys/stat.h>

namespace {

// Two paths name the same file (device and inode), however they are spelt.
bool sameFile(const QString& a, const QString& b)
{
    // stat follows symbolic links, so a link and the file it points to count as the same. If
    // either path cannot be read the answer is false, which is the normal case for a target that
    // does not exist yet.
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 && ::stat(QFile::encodeName(b).constData(), &second) == 0
        && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

// ---- item operations

Task::Ptr ResourceFolderModel::installResource(const QString& originalPath)
{
    // The refusal text is dropped here, so a caller sees only null. A non-null task means the copy
    // was started, not that it succeeded.
    auto started = startInstall(originalPath);
    return started ? *started : nullptr;
}

void ResourceFolderModel::installFiles(const QStringList& paths)
{
    // Why each file stayed out, told once when the last copy has ended.
    auto refusals = std::make_shared<QStringList>();
    // Shared between the lambdas because they run after this method has returned. It counts copies
    // still running.
    auto pending = std::make_shared<int>(0);
    const auto report = [this, refusals, pending] {
        if (*pending == 0 && !refusals->isEmpty())
            emit installRefused(*refusals);
    };
    QList<std::pair<QString, Task*>> started;
    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        auto install = startInstall(path);
        if (!install)
            refusals->append(tr("%1: %2").arg(name, install.error()));
        else
            started.append({ name, install->get() });
    }
    *pending = int(started.size());
    // Connecting after the start loses no signal, since a copy's end comes back through the event
    // loop, which cannot run before this method returns. Take three paths, one of them missing:
    // refusals holds one line and pending is 2, the first finished brings it to 1 and the second
    // to 0, and only then is the signal emitted, once.
    for (const auto& [name, raw] : started) {
        connect(raw, &Task::failed, this, [refusals, name](const QString& reason) {
            refusals->append(tr("%1: %2").arg(name, reason));
        });
        connect(raw, &Task::finished, this, [pending, report] {
            --*pending;
            report();
        });
    }
    // Covers the case where no copy was started, as no finished signal would ever come. With
    // copies running, pending is above 0 and this call does nothing.
    report();
}

// Works from cheap checks to costly ones, and deletes nothing itself: an existing file is replaced
// later, by the worker. An error carries a text fit to show the player; a value is a task that is
// already running and that the model also holds.
std::expected<Task::Ptr, QString> ResourceFolderModel::startInstall(const QString& originalPath)
{
    // The type first, without opening anything: a FIFO or a link to a device
    // named like a jar would hold whoever reads it.
    const FS::PathKind kind = FS::pathKind(originalPath);
    if (kind == FS::PathKind::Missing) {
        qWarning() << "Caught attempt to install non-existing file or file-like object:" << originalPath;
        return std::unexpected(tr("The file does not exist."));
    }
    if (kind == FS::PathKind::Other) {
        qWarning() << originalPath << "is neither a regular file nor a folder. Ignoring it.";
        return std::unexpected(tr("It is neither a regular file nor a folder."));
    }
    const QString source = FS::relativeToWorkingDir(originalPath);
    const QFileInfo sourceInfo(source);
    const QString notValid = tr("It is not content this page takes.");
    // The name as given must be a plain one: "x/.." would name the parent.
    const QString givenName = QFileInfo(originalPath).fileName();
    if (givenName == QLatin1String("..") || givenName == QLatin1String(".")) {
        qWarning() << source << "is not a valid resource. Ignoring it.";
        return std::unexpected(notValid);
    }
    if (!sourceInfo.exists() || !sourceInfo.isReadable()) {
        qWarning() << "Caught attempt to install non-existing file or file-like object:" << source;
        return std::unexpected(tr("The file cannot be read."));
    }
    qDebug() << "Installing:" << sourceInfo.absoluteFilePath();
    const Resource probe(sourceInfo);
    // The target keeps the source's plain file name, never a path of its own.
    const QString name = sourceInfo.fileName();
    // Mods folders take Fabric mods for the pinned game version only; the
    // check reads the archive, so it runs with the copy (below).
    const bool fabricGate = id() == QLatin1String("mods");
    // A mods folder lets an unknown type pass at this point, because the check set on the task
    // further down decides about it. Elsewhere an unknown type is refused here.
    if ((!fabricGate && probe.type() == ResourceLayout::UNKNOWN) || name.isEmpty() || name == QLatin1String(".")
        || name == QLatin1String("..")) {
        qWarning() << source << "is not a valid resource. Ignoring it.";
        return std::unexpected(notValid);
    }
    const auto joined = FS::safeCombinePath(m_folder.absolutePath(), name);
    if (!joined)
        return std::unexpected(notValid);
    const QString target = *joined;
    const QFileInfo targetInfo(target);
    const QFileInfo twinInfo(target + QLatin1String(".disabled"));
    // The same file however spelt (device and inode): refused before anything is deleted.
    if (sameFile(sourceInfo.absoluteFilePath(), target) || sameFile(sourceInfo.absoluteFilePath(), twinInfo.filePath())) {
        qWarning() << "Overwriting the mod (" << source << ") with itself makes no sense...";
        return std::unexpected(tr("It is already in this folder."));
    }

    if (probe.type() == ResourceLayout::FOLDER && !fabricGate) {
        // A folder that holds this content folder would be copied into itself.
        const QString sourceRoot = sourceInfo.canonicalFilePath() + QLatin1Char('/');
        // Canonical paths see through links, and the closing slash keeps the match to whole folder
        // names: a source "/data/pack" matches "/data/pack/shaders/", but not
        // "/data/pack2/shaders/".
        if ((m_folder.canonicalPath() + QLatin1Char('/')).startsWith(sourceRoot)) {
            qWarning() << source << "is not a valid resource. Ignoring it.";
            return std::unexpected(tr("The folder holds this page's own folder."));
        }
        // exists() follows links and is false for a dangling one, so links are asked for
        // separately. Files skip this test, as installing a file replaces the one before it.
        if (targetInfo.exists() || targetInfo.isSymLink()) {
            qDebug() << "Ignoring folder '" << source << "', it would merge with" << target;
            return std::unexpected(tr("A folder of that name is already installed."));
        }
    }

    const auto copyKind = probe.type() == ResourceLayout::FOLDER ? ResourceInstallTask::Kind::Folder
                                                                  : ResourceInstallTask::Kind::File;
    auto task = makeShared<ResourceInstallTask>(source, target, copyKind);
    if (fabricGate) {
        // Taken now so that the worker needs only a plain bool. On the worker, a refusal from the
        // archive check wins; without one, an unknown type still gets the general refusal, and a
        // known type yields an empty string, which lets the copy begin.
        const bool known = probe.type() != ResourceLayout::UNKNOWN;
        task->setCheck([originalPath, known, notValid] {
            const QString refusal = Quorvale::checkFabricModFile(originalPath);
            return refusal.isEmpty() && !known ? notValid : refusal;
        });
    }
    Task* raw = task.get();
    connect(raw, &Task::succeeded, this, [this, name, kind = copyKind] {
        if (m_destroying)
            return;
        // Only queued here, not written: the finished handler below flushes the queue when no
        // install is left, so a batch of ten mods makes one write instead of ten.
        if (kind == ResourceInstallTask::Kind::File && m_instance && id() == QLatin1String("mods")) {
            m_pending_history_root = m_instance->instanceRoot();
            m_pending_history.append({{QStringLiteral("action"), QStringLiteral("Imported local file")},
                                      {QStringLiteral("file"), name},
                                      {QStringLiteral("time"), FeatureStore::timestamp()}});
        }
        // A watched folder rescans on its own.
        if (!m_watching)
            update();
    });
    // The raw pointer is used only for comparison. A shared pointer captured here would have the
    // task's own connection keep it alive.
    connect(raw, &Task::finished, this, [this, raw] {
        m_installs.removeIf([raw](const Task::Ptr& held) { return held.get() == raw; });
        if (m_installs.isEmpty())
            writePendingHistory();
    });
    // Held before the start, so the task lives on even when the caller throws the returned pointer
    // away, as installFiles does.
    m_installs.append(task);
    task->start();
    return task;
}

void ResourceFolderModel::writePendingHistory()
{
    // An install that failed or went to another kind of folder queues nothing, so there may be
    // nothing to write. The exchange below empties the queue, so no entry is handed over twice.
    if (m_pending_history.isEmpty())
        return;
    // The work owns what it writes: the model (and its instance) may be gone before it runs.
    workerPool()->start([root = m_pending_history_root, entries = std::exchange(m_pending_history, {})] {
        appendFeatureHistoryEntries(root, QStringLiteral("modHistory"), entries, UnreadableStore::Skip);
    });
}

// The metadata is an extra and never a condition: without a usable project id, or when the lookup
// fails or is aborted, the file is installed without it. With a project found, the install waits
// for the metadata update to finish.
void ResourceFolderModel::installResourceWithMetadata(const QString& path, ModPlatform::IndexedVersion& version)
{
    if (!version.projectId.isValid() || version.projectId.isNull()) {
        installResource(path);
        return;
    }
    static const FlameAPI flame;
    const auto lookup = flame.getProjectInfo(version.projectId.toString(), false, true);
    Task::Ptr job = lookup.job;
    ModPlatform::IndexedPack* project = lookup.result;
    auto install = [this, path] { installResource(path); };
    connect(job.get(), &Task::failed, this, install);
    connect(job.get(), &Task::aborted, this, install);
    connect(job.get(), &Task::succeeded, this, [this, path, project, version]() mutable {
        ModPlatform::IndexedPack found = *project;
        LocalResourceUpdateTask update(indexDir(), found, version, false);
        connect(&update, &Task::finished, this, [this, path] { installResource(path); });
        update.start();
    });
    connect(job.get(), &Task::finished, this, [this, raw = job.get()] {
        m_lookups.removeIf([raw](const Task::Ptr& held) { return held.get() == raw; });
    });
    m_lookups.append(job);
    job->start();
}

bool ResourceFolderModel::uninstallResource(const QString& fileName, bool keepMetadata)
{
    for (const auto& item : m_items) {
        QString name = item->fileinfo().fileName();
        // A disabled item is matched by its enabled name. ".disabled" has 9 characters, so
        // "map.jar.disabled" is compared as "map.jar".
        if (!item->enabled() && name.endsWith(QLatin1String(".disabled")))
            name.chop(9);
        if (name != fileName)
            continue;
        // The result is kept before update() is called, and the loop is left right after it, so a
        // rescan cannot change the list under the iteration.
        const bool deleted = item->deleteFromDisk(indexDir(), keepMetadata);
        update();
        return deleted;
    }
    return false;
}

Task::Ptr ResourceFolderModel::deleteResources(const QModelIndexList& indexes)
{
    QList<TrashTask::Request> requests;
    for (const QModelIndex& index : indexes) {
        // A selected row can bring one index per column; taking column 0 alone handles each item
        // once.
        if (index.column() != 0 || !validateIndex(index))
            continue;
        Resource& item = *m_items.at(index.row());
        item.prepareRemoval(indexDir(), false);
        requests.append({ item.fileinfo().filePath(), TrashTask::OnFailure::Delete });
    }
    if (requests.isEmpty())
        return {};
    auto task = makeShared<TrashTask>(requests);
    // The rescan waits until the whole batch has ended, whether it went well or not, and is left
    // out while the model is being torn down.
    connect(task.get(), &Task::finished, this, [this, raw = task.get()] {
        m_deletions.removeIf([raw](const Task::Ptr& held) { return held.get() == raw; });
        if (!m_destroying)
            update();
    });
    m_deletions.append(task);
    task->start();
    return task;
}

void ResourceFolderModel::deleteMetadata(const QModelIndexList& indexes)
{
    if (indexes.isEmpty())
        return;
    for (const QModelIndex& index : indexes)
        if (index.column() == 0 && validateIndex(index))
            m_items.at(index.row())->removeMetadataFile(indexDir());
    update();
}

bool ResourceFolderModel::setResourceEnabled(const QModelIndexList& indexes, EnableAction action)
{
    // Shared, because the callback may outlive this call. If the player has to be asked and
    // answers later, false is returned here although the items may still change afterwards.
    auto changed = std::make_shared<bool>(false);
    setEnabledWhenAllowed(idsOf(indexes), action, [changed](bool result) { *changed = result; });
    return *changed;
}

QStringList ResourceFolderModel::idsOf(const QModelIndexList& indexes) const
{
    QStringList ids;
    for (const QModelIndex& index : indexes)
        if (index.column() == 0 && validateIndex(index))
            ids.append(m_items.at(index.row())->internal_id());
    return ids;
}

// Takes ids and not indexes because rows can move while the question is open; each id is looked up
// again when the change is applied. One failing item makes the result false but does not stop the
// others.
void ResourceFolderModel::setEnabledWhenAllowed(const QStringList& ids, EnableAction action,
                                                std::function<void(bool)> done)
{
    const auto apply = [this, ids, action] {
        bool result = true;
        for (const QString& id : ids) {
            const auto found = m_row_of_id.constFind(id);
            if (found == m_row_of_id.constEnd()) {
                // Gone while the question was open.
                result = false;
                continue;
            }
            const int row = *found;
            const auto& item = m_items.at(row);
            if (!item->enable(action)) {
                result = false;
                continue;
            }
            // Enabling or disabling can change the item's id, so the row is filed again under the
            // id it has now. Left under the old one, the next lookup would miss it.
            m_row_of_id.remove(id);
            m_row_of_id.insert(item->internal_id(), row);
            announceRow(row);
        }
        return result;
    };
    if (!m_instance || !m_instance->isRunning()) {
        done(apply());
        return;
    }
    // A "no" skips apply through the short circuit and reports false, with no item touched.
    ContentPrompts::get()->confirmToggleWhileRunning(this, [apply, done = std::move(done)](bool confirmed) {
        done(confirmed && apply());
    });
}

bool ResourceFolderModel::setUpdateLocked(const QModelIndexList& indexes, EnableAction action)
{
    if (indexes.isEmpty())
        return true;
    // Gives -1 when the model has no such column; the lock is then still set, but no cell is
    // announced as changed.
    const int versionColumn = int(m_column_names.indexOf(QStringLiteral("Version")));
    bool result = true;
    for (const QModelIndex& index : indexes) {
        if (index.column() != 0 || !validateIndex(index))
            continue;
        const auto& item = m_items.at(index.row());
        // Any action other than the two explicit ones flips each item by its own state, so a mixed
        // selection stays mixed: locked and unlocked become unlocked and locked.
        const bool wanted = action == EnableAction::ENABLE    ? true
                            : action == EnableAction::DISABLE ? false
                                                              : !item->isUpdateLocked();
        // Asking for the state an item already has counts as not done and turns the result false.
        // An item without metadata is passed over and leaves the result alone.
        if (wanted == item->isUpdateLocked()) {
            result = false;
            continue;
        }
        if (!item->metadata())
            continue;
        Packwiz::V1::Mod record = *item->metadata();
        record.lockUpdate = wanted;
        // The lock holds only when its record was written; otherwise the old record stays.
        if (!Packwiz::V1::writeModMetadata(indexDir(), record)) {
            result = false;
            continue;
        }
        item->setMetadata(std::make_shared<Packwiz::V1::Mod>(std::move(record)));
        if (versionColumn >= 0)
            emit dataChanged(this->index(index.row(), versionColumn), this->index(index.row(), versionColumn), {});
    }
    return result;
}
