#pragma once

#include <QString>

namespace FS {

// Copies one regular file's bytes and mode bits to `to`: 0, or the error
// number of the step that failed, so a caller can tell a full disk (see
// isDiskFull) from other causes. The kernel copies the data (copy_file_range,
// which may share blocks where the file system can), with a plain read and
// write loop where it cannot. A target that exists is refused (EEXIST) unless
// `replace`; the source itself is never a target. A failed copy leaves no
// partial file behind.
int copyFileData(const QString& from, const QString& to, bool replace = false);

}  // namespace FS
