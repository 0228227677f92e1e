#pragma once

#include <QString>

class MinecraftInstance;
class QListWidget;
class QWidget;

namespace Quorvale {

// The instance's ".quorvale/backups" folder (in its root folder, not the
// game folder).
QString backupsFolder(MinecraftInstance* instance);

// Takes one snapshot of a stopped instance behind the busy window; true when
// one was written. Failures are shown in the summary window.
bool backupInstance(QWidget* parent, MinecraftInstance* instance);

// Fills the list with the instance's snapshot folder names, newest first.
void refreshSnapshotList(QListWidget* list, MinecraftInstance* instance);

// Restores the selected snapshot after a safety snapshot, then refreshes the
// list. Nothing happens without a selection or while the instance runs.
void restoreSelectedSnapshot(QListWidget* list, MinecraftInstance* instance, QWidget* parent);

// The file restore of a snapshot folder into a game folder, item by item;
// empty on success, else the first failure. Blocking: run on a worker.
QString restoreSnapshotFiles(const QString& snapshotDir, const QString& gameRoot);

}  // namespace Quorvale
