#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <stop_token>

class MinecraftInstance;
class QListWidget;
class QWidget;

namespace Quorvale {

class ShellServices;

// The instance's ".quorvale/backups" folder (in its root folder, not the
// game folder).
QString backupsFolder(MinecraftInstance* instance);

// Takes one snapshot of a stopped instance behind the busy window, without
// waiting; done gets true once one was written. Failures are shown in the
// summary window; a snapshot the user cancelled shows nothing more; one
// written is announced as a notice. done never runs once parent is gone.
void backupInstance(ShellServices* shell, QWidget* parent, MinecraftInstance* instance,
                    std::function<void(bool written)> done = {});

// Fills the list with the instance's snapshot folder names, newest first.
void refreshSnapshotList(QListWidget* list, MinecraftInstance* instance);

// Restores the selected snapshot after a safety snapshot, then refreshes the
// list and calls done (not when nothing started). Nothing happens without a
// selection or while the instance runs.
// Until the restore has succeeded, the backups folder keeps a note of it
// (see pendingRestore), so one cut short can be finished or rolled back.
void restoreSelectedSnapshot(ShellServices* shell, QListWidget* list, MinecraftInstance* instance, QWidget* parent,
                             std::function<void()> done = {});

// The file restore of a snapshot folder into a game folder, item by item;
// empty on success, else the first failure. Staging paths that a restore cut
// short left behind are removed first. A stop requested through stop ends it
// before the next item, or in an item's copy with its staging copy removed,
// with copyCancelled(). Blocking: run on a worker.
QString restoreSnapshotFiles(const QString& snapshotDir, const QString& gameRoot, std::stop_token stop = {});

// A restore that began and has not succeeded: the snapshot it restores and
// the safety snapshot taken just before it (empty when unknown). A note that
// names anything but a folder of the backups folder is no pending restore.
struct PendingRestore {
    QString snapshot;
    QString safety;
};
std::optional<PendingRestore> pendingRestore(MinecraftInstance* instance);

// Finishes the pending restore (restores its snapshot again) or rolls it back
// (restores its safety snapshot), behind the busy window and without another
// safety snapshot; the note goes once that has succeeded. done gets false when
// nothing is pending, the instance runs, or the restore failed (shown in the
// summary); it is called at once when nothing starts, and never once parent
// is gone.
void resumePendingRestore(QWidget* parent, MinecraftInstance* instance, bool rollBack,
                          std::function<void(bool restored)> done = {});

}  // namespace Quorvale
