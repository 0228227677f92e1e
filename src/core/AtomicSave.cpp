#include "core/AtomicSave.h"

#include "core/SavingPaths.h"
#include "core/TemporaryName.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FS {

namespace {

QString causeText(int errnum)
{
    return QString::fromLocal8Bit(std::strerror(errnum));
}

// The words for a failed step: the full disk named as such, else otherwise.
QString failure(const QString& path, int errnum, const QString& otherwise)
{
    if (isDiskFull(errnum))
        return diskFullText(path + QStringLiteral(" could not be saved"), errnum);
    return otherwise;
}

QString writeError(const QString& path, int errnum)
{
    return failure(path, errnum, QStringLiteral("Error writing data to ") + path + QStringLiteral(": ") + causeText(errnum));
}

std::expected<void, QString> writeAll(int fd, const QByteArray& data, const QString& path)
{
    const char* next = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write that takes nothing without an error has no room left.
            const int errnum = written < 0 ? errno : ENOSPC;
            return std::unexpected(writeError(path, errnum));
        }
        next += written;
        left -= written;
    }
    // Some file systems only find out at the sync that the data has no room.
    if (::fsync(fd) != 0) {
        const int errnum = errno;
        return std::unexpected(writeError(path, errnum));
    }
    return {};
}

// The file a path's chain of links ends at (the path itself when it is no
// link, or the chain does not end).
QString linkedTarget(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth) {
        const QString next = info.symLinkTarget();
        if (next.isEmpty())
            break;
        info.setFile(next);
    }
    return info.isSymLink() ? QFileInfo(path).absoluteFilePath() : info.absoluteFilePath();
}

struct Temporary {
    int fd = -1;
    // Empty while the file has no name.
    QString path;
};

// An unnamed file gets its name through its /proc/self/fd link (linkat with
// AT_EMPTY_PATH would need a capability); without /proc, files are named.
bool canNameUnnamedFiles()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// A new file beside the target: without a name where the file system allows
// (a save killed while it writes then leaves nothing behind), else of the
// program's own temporary name. Or the error number of the failed open.
std::expected<Temporary, int> openTemporary(const QString& target, mode_t mode)
{
    if (canNameUnnamedFiles()) {
        const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
        const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd >= 0)
            return Temporary{ fd, {} };
        // Not supported here: the named way decides, and tells the error.
    }
    int errnum = EEXIST;
    for (int attempt = 0; attempt < 64 && errnum == EEXIST; ++attempt) {
        const QString candidate = temporaryPathFor(target);
        const int fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            return Temporary{ fd, candidate };
        errnum = errno;
    }
    return std::unexpected(errnum);
}

// Gives an unnamed file the program's own temporary name, with the whole
// content behind it; 0 or the error number.
int nameTemporary(Temporary& file, const QString& target)
{
    if (!file.path.isEmpty())
        return 0;
    const QByteArray from = QFile::encodeName(QStringLiteral("/proc/self/fd/%1").arg(file.fd));
    int errnum = EEXIST;
    for (int attempt = 0; attempt < 64 && errnum == EEXIST; ++attempt) {
        const QString candidate = temporaryPathFor(target);
        if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, QFile::encodeName(candidate).constData(), AT_SYMLINK_FOLLOW) == 0) {
            file.path = candidate;
            return 0;
        }
        errnum = errno;
    }
    return errnum;
}

mode_t unixMode(QFileDevice::Permissions permissions)
{
    mode_t mode = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        { QFileDevice::ReadOwner, S_IRUSR }, { QFileDevice::WriteOwner, S_IWUSR }, { QFileDevice::ExeOwner, S_IXUSR },
        { QFileDevice::ReadGroup, S_IRGRP }, { QFileDevice::WriteGroup, S_IWGRP }, { QFileDevice::ExeGroup, S_IXGRP },
        { QFileDevice::ReadOther, S_IROTH }, { QFileDevice::WriteOther, S_IWOTH }, { QFileDevice::ExeOther, S_IXOTH },
    };
    for (const auto& [permission, bit] : bits) {
        if (permissions.testFlag(permission))
            mode |= bit;
    }
    return mode;
}

}  // namespace

bool isDiskFull(int errnum)
{
    return errnum == ENOSPC || errnum == EDQUOT || errnum == EFBIG;
}

QString diskFullText(const QString& subject, int errnum)
{
    return QStringLiteral("The disk is full: ") + subject + QStringLiteral(" (") + causeText(errnum) +
           QLatin1Char(')');
}

bool saysDiskFull(const QString& reason)
{
    return reason.contains(QLatin1String("The disk is full: "));
}

std::expected<void, QString> saveFile(const QString& path, const QByteArray& data, const SaveOptions& options)
{
    // A link is written through and stays a link, as a save file would.
    const QString target = linkedTarget(path);
    const QByteArray targetName = QFile::encodeName(target);
    // Sweeps and folder watchers pass over this save's temporary file.
    const SavingPathScope registration(target);
    struct stat old {};
    const bool existed = ::stat(targetName.constData(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode))
        return std::unexpected(QStringLiteral("Couldn't open ") + path + QStringLiteral(" for writing: ") + causeText(EISDIR));
    // Private until it has its mode: never readable to others on the way.
    const auto opened = openTemporary(target, existed ? 0600 : 0666);
    if (!opened)
        return std::unexpected(failure(path, opened.error(), QStringLiteral("Couldn't open ") + path +
                                                                 QStringLiteral(" for writing: ") + causeText(opened.error())));
    Temporary file = *opened;
    const auto discard = [&file](std::expected<void, QString> result) {
        if (file.fd >= 0)
            ::close(file.fd);
        if (!file.path.isEmpty())
            ::unlink(QFile::encodeName(file.path).constData());
        return result;
    };
    mode_t mode = existed ? (old.st_mode & 07777) : 0;
    if (options.permissions)
        mode = unixMode(*options.permissions);
    if ((options.permissions || existed) && ::fchmod(file.fd, mode) != 0)
        return discard(std::unexpected(QStringLiteral("Couldn't set the permissions of ") + path +
                                       QStringLiteral(": ") + causeText(errno)));
    if (auto written = writeAll(file.fd, data, path); !written)
        return discard(written);
    if (const int errnum = nameTemporary(file, target); errnum != 0)
        return discard(std::unexpected(failure(path, errnum, QStringLiteral("Error while committing data to ") + path +
                                                                 QStringLiteral(": ") + causeText(errnum))));
    const int closed = ::close(std::exchange(file.fd, -1));
    if (closed != 0)
        return discard(std::unexpected(writeError(path, errno)));
    if (::rename(QFile::encodeName(file.path).constData(), targetName.constData()) != 0) {
        const int errnum = errno;
        return discard(std::unexpected(failure(path, errnum, QStringLiteral("Error while committing data to ") + path +
                                                                 QStringLiteral(": ") + causeText(errnum))));
    }
    return {};
}

}  // namespace FS
