#include "core/AtomicSave.h"

#include "core/KvSaveFile.h"

#include <cerrno>
#include <cstring>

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
    // Unbuffered, and written through the descriptor below: nothing is left
    // for the save file's own flush, whose failure it would not report.
    KvSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int errnum = errno;
        return std::unexpected(failure(path, errnum, QStringLiteral("Couldn't open ") + path +
                                                         QStringLiteral(" for writing: ") + file.errorString()));
    }
    if (options.permissions && !file.setPermissions(*options.permissions)) {
        file.cancelWriting();
        return std::unexpected(QStringLiteral("Couldn't set the permissions of ") + path + QStringLiteral(": ") +
                               file.errorString());
    }
    if (auto written = writeAll(file.handle(), data, path); !written) {
        file.cancelWriting();
        return written;
    }
    errno = 0;
    if (!file.commit()) {
        const int errnum = errno;
        return std::unexpected(failure(path, errnum, QStringLiteral("Error while committing data to ") + path +
                                                         QStringLiteral(": ") + file.errorString()));
    }
    return {};
}

}  // namespace FS
