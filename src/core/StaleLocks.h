#pragma once

#include <QString>
#include <QStringList>

namespace FS {

// Removes the lock files a killed save of savePath left: "<file name>.lock",
// as the INI writer takes it, and the ".rmlock" files its stale-lock removal
// leaves, chained one after another up to the longest name the system allows
// (such a chain stops every later lock, so every save, and a start that
// saves, waits forever). Only files in the lock writer's own form (or empty)
// are judged, as the lock file itself judges them: held by a process of this
// machine that no longer runs (or runs another program), or older than the
// 30 s a lock is kept at most. Locks held by a live process, and any file of
// such a name with other content, are left. Gives the number removed.
int removeStaleLocks(const QString& savePath);
// The same over names already listed beside savePath (see namesBeside).
int removeStaleLocks(const QString& savePath, const QStringList& namesBeside);

}  // namespace FS
