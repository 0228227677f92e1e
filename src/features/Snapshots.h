#pragma once

#include <QString>
#include <QStringList>

#include <stop_token>
#include <utility>

// Snapshots of the player's own state in an instance's game folder ("saves",
// "config", "mods", "options.txt", "servers.dat"), one folder per snapshot in
// the instance's ".quorvale/backups" with its manifest "snapshot.json". A
// snapshot is written into "<name>.partial" and renamed when whole; readers
// take a folder for a snapshot when it holds "snapshot.json", so a
// ".partial" folder whose final rename failed still counts. Blocking: run on
// a worker thread.
namespace Quorvale {

// Empty on success, else the reason. Removes the ".partial" folders that
// snapshots cut short (killed before their manifest) left behind first. A
// stop requested through stop ends it between files with copyCancelled()
// and its ".partial" folder removed.
QString createSnapshot(const QString& gameRoot, const QString& backupsDir, std::stop_token stop = {});
// Also called writeSnapshot where the backup tool runs it.
inline QString writeSnapshot(const QString& gameRoot, const QString& backupsDir, std::stop_token stop = {})
{
    return createSnapshot(gameRoot, backupsDir, std::move(stop));
}

// Removes the backups folder's ".partial" folders that hold no manifest:
// snapshots that never finished copying, known by the name a snapshot gets
// (any other folder there is the player's). Links are never followed; a
// ".partial" folder with its manifest is a snapshot and stays.
void removeAbandonedSnapshots(const QString& backupsDir);

// Copies the folder tree; links anywhere refuse the copy. Empty on success,
// else the reason; what was copied before an error stays. A stop requested
// through stop ends it before the next entry with copyCancelled().
QString copyDirectory(const QString& source, const QString& target, std::stop_token stop = {});
// Also called copyTree where restores and settings profiles copy folders.
inline QString copyTree(const QString& source, const QString& target, std::stop_token stop = {})
{
    return copyDirectory(source, target, std::move(stop));
}

// Copies one regular file to a new path (refused when it exists); empty on
// success, else the reason: "The disk is full: <name> could not be copied
// (...)" when there was no room, else otherwise. A failed copy leaves no file.
QString copySnapshotFile(const QString& from, const QString& to, const QString& name, const QString& otherwise);

// The reason a copy gives when it was asked to stop: "Cancelled.".
QString copyCancelled();

// The names of the backups folder's sub-folders that hold "snapshot.json",
// newest first.
QStringList listSnapshots(const QString& backupsDir);

}  // namespace Quorvale
