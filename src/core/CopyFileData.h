#pragma once

#include <QString>

namespace FS {

// Copies one regular file's bytes and mode bits to `to`: 0, or the error
// number of the step that failed, so a caller can tell a full disk (see
// isDiskFull) from other causes. The kernel copies the data (copy_file_range,
// which may share blocks where the file system can), with a plain read and
// write loop where it cannot. A target that exists is refused (EEXIST) unless
// `replace`; the source itself is never a target. A failed copy leaves no
// partial file behind. With `startWriteBack` the kernel starts writing the
// copy to disk at once, without waiting: a many-file copy that is synced
// once at its end (syncFileSystem) then finds most of its data written.
int copyFileData(const QString& from, const QString& to, bool replace = false, bool startWriteBack = false);

// Writes everything the file system holding `path` has not yet written to
// disk, and waits for it: 0, or the error number (a failed write-back
// included). One call for a copy of many files, where a sync of each file
// would wait on the disk once per file.
int syncFileSystem(const QString& path);

}  // namespace FS
