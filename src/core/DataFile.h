#pragma once

#include <QByteArray>
#include <QString>

#include <expected>

namespace FS {

// The most a data file the program keeps may hold unless its reader says
// otherwise; every such file is a few kilobytes to a few megabytes.
constexpr qint64 kMaxDataFileSize = qint64(64) << 20;

enum class ReadFailure { Missing, NotRegularFile, TooLarge, Unreadable };

struct DataFileError {
    ReadFailure kind = ReadFailure::Unreadable;
    QString message;
    // What is wrong, without the path, for a notice that names the file itself.
    QString cause;
};

enum class Links { Follow, Refuse };

// Reads a data file whole. Only a regular file is read: the type is asked of
// the opened descriptor, and the open never blocks, so a FIFO or a device in
// its place is refused at once instead of hanging the caller or filling the
// memory. At most maxBytes are read, whatever size the file claims.
std::expected<QByteArray, DataFileError> readDataFile(const QString& path, qint64 maxBytes = kMaxDataFileSize,
                                                      Links links = Links::Follow);

// Takes every right of group and others off a regular file, by its
// descriptor. A link in its place is never changed through: one that leads to
// a private regular file is fine as it is, any other is refused with words, as
// is anything but a regular file. True when the mode changed, false when it
// was already private.
std::expected<bool, QString> restrictToOwner(const QString& path);

// Moves a file (or whatever is at path, a link as itself) to a free name
// "<path>.<tag>-<date>-<time>" beside it, never replacing anything there, and
// gives that name.
std::expected<QString, QString> moveAside(const QString& path, const QString& tag);
// Keeps the file as it is now under such a name and leaves it in place too.
std::expected<QString, QString> keepCopy(const QString& path, const QString& tag);

}  // namespace FS
