// Deleting, trashing and restoring instances. Deleting and trashing run on a
// worker thread. None of these removes a row: the root's watcher reloads the
// list once the folder is gone, and a restore asks for a reload itself.
#include "instances/InstanceList.h"

#include "core/DeletePathTask.h"
#include "core/FileSystem.h"
#include "core/TrashTask.h"
#include "instances/InstanceServices.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// A link is refused even when it leads to a desktop entry, and the suffix test is case-sensitive:
// "game.DESKTOP" does not pass. Deleting and trashing both ask this before they touch a shortcut.
bool InstanceList::isRemovableShortcut(const ShortcutEntry& entry)
{
    // The list comes from the instance's own settings file, which may have been
    // copied or edited: only a desktop entry file is ever taken along.
    const QFileInfo file(entry.filePath);
    return file.isFile() && !file.isSymLink() && file.fileName().endsWith(".desktop");
}

// take() removes the entry and hands back its group, empty when the id had none. The count
// therefore drops only for a real group, and a second call for the same id leaves the counts
// alone.
void InstanceList::dropGroupEntry(const QString& id)
{
    const QString group = m_groupIndex.take(id);
    if (!group.isEmpty())
        decreaseGroupCount(group);
    saveGroupList();
}

void InstanceList::deleteInstance(const QString& id)
{
    BaseInstance* instance = getInstanceById(id);
    if (!instance) {
        qWarning() << "Cannot delete instance" << id << ". No such instance is present (deleted externally?).";
        return;
    }
    // An id stays in this map until its task finishes, whether it is being deleted or trashed, so
    // a second request for the same folder is dropped meanwhile.
    if (m_deletions.contains(id))
        return;
    // Fetched while the instance still exists: the handler below runs later and works from these
    // values and the id, not from the instance pointer.
    const auto shortcuts = instance->shortcuts();
    qDebug() << "Will delete instance" << id;
    auto task = makeShared<DeletePathTask>(QStringList{ instance->instanceRoot() });
    // Entered before start(), so the handler finds the entry to remove however early it runs.
    m_deletions.insert(id, task);
    connect(task.get(), &Task::finished, this, [this, id, shortcuts, task = task.get()] {
        // Read before the map lets go of the task, since the handler holds only a raw pointer to
        // it.
        const bool deleted = task->wasSuccessful();
        m_deletions.remove(id);
        if (!deleted) {
            qWarning() << "Deletion of instance" << id << "has not been completely successful...";
            emit instanceDeleted(id, false);
            return;
        }
        qDebug() << "Instance" << id << "has been deleted by the launcher.";
        // Only once the folder is gone: a failed deletion keeps the instance where it was.
        dropGroupEntry(id);
        removeShortcuts(id, shortcuts);
        emit instanceDeleted(id, true);
    });
    task->start();
}

// A refused or failed shortcut is only logged and the rest still get their turn. The deletion is
// reported as successful either way, because the instance folder is already gone.
void InstanceList::removeShortcuts(const QString& id, const QList<ShortcutEntry>& shortcuts)
{

    for (const auto& shortcut : shortcuts) {
        if (!isRemovableShortcut(shortcut)) {
            qWarning() << "Not removing shortcut" << shortcut.name << "at path" << shortcut.filePath
                       << "for instance" << id << "because it is not a desktop entry file";
            continue;
        }
        if (FS::deletePath(shortcut.filePath))
            qDebug() << "Shortcut" << shortcut.name << "at path" << shortcut.filePath << "for instance" << id
                     << "has been deleted by the launcher.";
        else
            qWarning() << "Deletion of shortcut" << shortcut.name << "at path" << shortcut.filePath
                       << "for instance" << id << "has not been successful...";
    }
}

// True means that a task was started, not that the folder is in the trash; that result comes with
// instanceTrashed. False means that the id is unknown or already being removed, and then no signal
// follows.
bool InstanceList::trashInstance(const QString& id)
{
    BaseInstance* instance = getInstanceById(id);
    if (!instance) {
        qWarning() << "Cannot trash instance" << id << ". No such instance is present (deleted externally?).";
        return false;
    }
    if (m_deletions.contains(id))
        return false;
    const QString formerRoot = instance->instanceRoot();
    const auto shortcuts = instance->shortcuts();
    qDebug() << "Will trash instance" << id;

    // The shortcuts follow only a trashed folder; one that cannot go to the
    // trash is deleted.
    QList<TrashTask::Request> requests{ { formerRoot, TrashTask::OnFailure::StopAll } };
    // Holds one flag per shortcut, while requests grows only for the accepted ones. With shortcuts
    // A, B, C and B refused, the flags are true, false, true and the requests are folder, A, C.
    // The handler reuses the flags, as the same check would fail once a file has been trashed.
    QList<bool> removable;
    for (const auto& shortcut : shortcuts) {
        removable.append(isRemovableShortcut(shortcut));
        if (removable.last())
            requests.append({ shortcut.filePath, TrashTask::OnFailure::Delete });
    }
    auto task = InstanceServices::get()->makeTrashTask(requests);
    m_deletions.insert(id, task);
    connect(task.get(), &Task::finished, this, [this, id, formerRoot, shortcuts, removable, task = task.get()] {
        const QList<TrashTask::Outcome> outcomes = task->outcomes();
        m_deletions.remove(id);
        // The folder's request was put first, so the first outcome is the folder's. If it was not
        // trashed, the group entry stays and no record is made.
        if (outcomes.isEmpty() || !outcomes.first().trashed) {
            qWarning() << "Trash of instance" << id << "has not been completely successful...";
            emit instanceTrashed(id, false);
            return;
        }
        qDebug() << "Instance" << id << "has been trashed by the launcher.";
        // Must be read before dropGroupEntry takes the entry out; a restore needs it to put the
        // instance back into its group.
        const QString group = m_groupIndex.value(id);
        dropGroupEntry(id);
        TrashRecord record{ id, formerRoot, outcomes.first().pathInTrash, group, {} };
        // Outcome 0 is the folder's, so shortcuts begin at 1, and the index advances only for
        // those that had a request. With B of A, B, C refused, C is shortcut 2 and reads outcome
        // 2, not 3.
        qsizetype next = 1;
        for (qsizetype i = 0; i < shortcuts.size(); ++i) {
            const ShortcutEntry& shortcut = shortcuts.at(i);
            if (!removable.at(i)) {
                qWarning() << "Not removing shortcut" << shortcut.name << "at path" << shortcut.filePath
                           << "for instance" << id << "because it is not a desktop entry file";
                continue;
            }
            const TrashTask::Outcome outcome = outcomes.value(next++);
            if (outcome.trashed) {
                qDebug() << "Shortcut" << shortcut.name << "at path" << shortcut.filePath << "for instance" << id
                         << "has been trashed by the launcher.";
                // Only a trashed shortcut is recorded; one that was deleted instead has nothing to
                // move back.
                record.shortcuts.append(TrashedShortcut{ shortcut, outcome.pathInTrash });
                continue;
            }
            qWarning() << "Trash of shortcut" << shortcut.name << "at path" << shortcut.filePath << "for instance"
                       << id << "has not been successful, trying to delete it instead...";
            if (outcome.deleted)
                qDebug() << "Shortcut" << shortcut.name << "at path" << shortcut.filePath << "for instance" << id
                         << "has been deleted by the launcher.";
            else
                qWarning() << "Deletion of shortcut" << shortcut.name << "at path" << shortcut.filePath
                           << "for instance" << id << "has not been successful, given up...";
        }
        m_trashRecords.append(record);
        emit instanceTrashed(id, true);
    });
    task->start();
    return true;
}

// Restores the instance trashed last, one per call. Having nothing to restore counts as success;
// false means that the folder or at least one shortcut could not be moved back.
bool InstanceList::undoTrashInstance()
{
    if (m_trashRecords.isEmpty()) {
        qWarning() << "Nothing to recover from trash.";
        return true;
    }
    TrashRecord record = m_trashRecords.takeLast();
    // Folder and id grow together so that they keep matching. If "pack" and "pack1" both exist,
    // the restored instance becomes "pack11", not "pack2".
    while (QDir(record.formerRoot).exists()) {
        record.formerRoot += '1';
        record.id += '1';
    }
    // Leaving here keeps the group index and the shortcuts untouched, as there is no restored
    // folder for them to belong to.
    if (record.trashedRoot.isEmpty() || !QFile::rename(record.trashedRoot, record.formerRoot)) {
        qWarning() << "Moving" << record.trashedRoot << "back to" << record.formerRoot << "failed!";
        return false;
    }
    qDebug() << "Moving" << record.trashedRoot << "back to" << record.formerRoot;

    bool result = true;
    for (const auto& shortcut : record.shortcuts) {
        const QString& target = shortcut.entry.filePath;
        if (QFileInfo(target).isDir()) {
            qWarning() << "Shortcut" << shortcut.trashedPath << "original directory" << target << "already exists!";
            result = false;
            continue;
        }
        // QFile::rename does not overwrite: a file that has since taken the target path stays, and
        // the shortcut counts as failed without stopping the loop.
        if (QFile::rename(shortcut.trashedPath, target)) {
            qDebug() << "Moving shortcut from" << shortcut.trashedPath << "back to" << target;
        } else {
            qWarning() << "Moving shortcut from" << shortcut.trashedPath << "back to" << target << "failed!";
            result = false;
        }
    }

    // Uses the id as the loop above left it, so the entry fits the folder's present name. Raising
    // the count makes up for the drop at trashing.
    m_groupIndex.insert(record.id, record.groupName);
    if (!record.groupName.isEmpty())
        increaseGroupCount(record.groupName);
    saveGroupList();
    emit instancesChanged();
    return result;
}
