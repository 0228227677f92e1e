#pragma once

#include <QString>
#include <QStringList>

namespace FS {

// Removes the temporary files an atomic save of savePath leaves beside it when
// the process is killed half-way: regular files named "<file name>.XXXXXX",
// six ASCII letters as the save file draws them, that no save of this process
// is writing now. A suffix of six lower-case letters is kept: that is how a
// person names a copy ("servers.dat.backup"). Gives the number removed.
int removeStaleTempFiles(const QString& savePath);
// The same over names already listed beside savePath (see namesBeside), so
// one listing serves several sweeps of the same file.
int removeStaleTempFiles(const QString& savePath, const QStringList& namesBeside);

}  // namespace FS
