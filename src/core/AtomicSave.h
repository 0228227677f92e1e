#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <expected>
#include <optional>

namespace FS {

struct SaveOptions {
    // The mode the new file has before any content reaches it; unset keeps
    // the old file's mode (or the usual one for a new file).
    std::optional<QFileDevice::Permissions> permissions;
};

// The one way a file is saved. The bytes go to a temporary file beside the
// target, named with the program's mark (core/TemporaryName.h) so that the
// start-up sweep knows it as its own, through its descriptor; every write,
// the fsync and the close are checked, and only then does the temporary file
// take the target's name. A link is written through and stays. On any failure
// the old file stays as it was and the reason comes back in words; a full
// disk is said as such.
std::expected<void, QString> saveFile(const QString& path, const QByteArray& data, const SaveOptions& options = {});

// Whether a write failed for want of room: the disk or the quota is full, or
// the file may grow no further (a size limit stops it as a full disk does).
bool isDiskFull(int errnum);
// "The disk is full: <subject> (<cause>)".
QString diskFullText(const QString& subject, int errnum);
// Whether a failure's words hold those of diskFullText, alone or after the
// words of the step that failed.
bool saysDiskFull(const QString& reason);

}  // namespace FS
