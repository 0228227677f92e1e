#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace FS {

// Removes the temporary files a save of savePath leaves beside it when the
// process is killed half-way: regular files with the program's own temporary
// name for that target (core/TemporaryName.h) that no save of this process is
// writing now. Nothing else is ever removed: a person's copy
// ("servers.dat.backup", "instance.cfg.OldOne") and the temporary files of
// older versions, which carry no mark, stay. Gives the number removed.
int removeStaleTempFiles(const QString& savePath);
// The same over names already listed beside savePath (see namesBeside), so
// one listing serves several sweeps of the same file.
int removeStaleTempFiles(const QString& savePath, const QStringList& namesBeside);
// The same for the names of a folder: the temporary files of every target
// whose file name isTarget accepts.
int removeStaleTempFilesIn(const QString& folder, const QStringList& names,
                           const std::function<bool(const QString&)>& isTarget);

}  // namespace FS
