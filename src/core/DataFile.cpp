#include "core/DataFile.h"

#include "core/FileSystem.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FS {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes the descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// A name beside path that nothing has, or empty when none is found.
QString freeAsideName(const QString& path, const QString& tag)
{
    const QString base = path + QLatin1Char('.') + tag + QLatin1Char('-') +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 0; n < 100; ++n) {
        const QString candidate = n == 0 ? base : base + QLatin1Char('-') + QString::number(n);
        struct stat info {};
        if (::lstat(QFile::encodeName(candidate).constData(), &info) != 0 && errno == ENOENT)
            return candidate;
    }
    return {};
}

// Reads to the end, or to maxBytes + 1 so a caller can tell one over the
// bound. Kernel pseudo files report no size yet have content, so the buffer
// grows past the size the file claims. Gives 0, or the error number of a
// failed read.
int readUpTo(int fd, qint64 claimedSize, qint64 maxBytes, QByteArray& bytes)
{
    const qint64 limit = maxBytes + 1;
    // One more than the claimed size, so the end is seen without growing.
    bytes.resize(qsizetype(qBound<qint64>(1, claimedSize + 1, limit)));
    qsizetype have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (have >= limit)
                break;
            bytes.resize(qsizetype(qMin<qint64>(qMax<qint64>(qint64(have) * 2, 4096), limit)));
        }
        const ssize_t got = ::read(fd, bytes.data() + have, size_t(bytes.size() - have));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            break;
        have += qsizetype(got);
    }
    bytes.truncate(have);
    return 0;
}

}  // namespace

std::expected<QString, QString> moveAside(const QString& path, const QString& tag)
{
    const QString target = freeAsideName(path, tag);
    if (target.isEmpty())
        return std::unexpected(QStringLiteral("no free name beside ") + path);
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = QFile::encodeName(target);
    // link() never replaces a name made in between and, like rename(), takes a
    // link as itself; rename() serves where the file system has no links.
    if (::link(from.constData(), to.constData()) == 0) {
        if (::unlink(from.constData()) == 0)
            return target;
        const int error = errno;
        ::unlink(to.constData());
        return std::unexpected(path + QStringLiteral(": ") + systemError(error));
    }
    if (errno != EEXIST && ::rename(from.constData(), to.constData()) == 0)
        return target;
    return std::unexpected(path + QStringLiteral(": ") + systemError(errno));
}

std::expected<QString, QString> keepCopy(const QString& path, const QString& tag)
{
    const QString target = freeAsideName(path, tag);
    if (target.isEmpty())
        return std::unexpected(QStringLiteral("no free name beside ") + path);
    // A copy of its own, so no writer that changes the file in place reaches
    // it; a link where the disk has no room left for one.
    if (pathKind(path) == PathKind::RegularFile && QFile::copy(path, target)) {
        // A full disk can cut a copy short without saying so.
        if (QFileInfo(target).size() == QFileInfo(path).size())
            return target;
        QFile::remove(target);
    }
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) == 0)
        return target;
    return std::unexpected(path + QStringLiteral(": could not keep a copy"));
}

std::expected<QByteArray, DataFileError> readDataFile(const QString& path, qint64 maxBytes, Links links)
{
    const auto fail = [&path](ReadFailure kind, const QString& why) {
        return std::unexpected(DataFileError{ kind, path + QStringLiteral(": ") + why, why });
    };
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
    Descriptor file{ ::open(QFile::encodeName(path).constData(), flags) };
    if (file.fd < 0) {
        const int error = errno;
        if (error == ELOOP && links == Links::Refuse)
            return fail(ReadFailure::NotRegularFile, QStringLiteral("it is a link, which is not followed here"));
        const ReadFailure kind = error == ENOENT ? ReadFailure::Missing : ReadFailure::Unreadable;
        const QString why = error == ENOENT ? QStringLiteral("it does not exist")
                                            : QStringLiteral("it cannot be opened: ") + systemError(error);
        return std::unexpected(DataFileError{ kind, QStringLiteral("Unable to open ") + path + QStringLiteral(" for reading: ") +
                                                        systemError(error), why });
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        return fail(ReadFailure::Unreadable, QStringLiteral("it cannot be read: ") + systemError(errno));
    if (!S_ISREG(info.st_mode))
        return fail(ReadFailure::NotRegularFile, QStringLiteral("it is not a regular file (a pipe, a device or a folder)"));
    const auto tooLarge = [maxBytes] { return QStringLiteral("it is larger than %1 MiB").arg(maxBytes >> 20); };
    if (info.st_size > maxBytes)
        return fail(ReadFailure::TooLarge, tooLarge());

    // Straight from the descriptor: a QFile over it would stat the file twice
    // more, and every instance of a list reads its settings file this way.
    QByteArray bytes;
    if (const int error = readUpTo(file.fd, info.st_size, maxBytes, bytes))
        return std::unexpected(DataFileError{ ReadFailure::Unreadable,
                                              QStringLiteral("Error reading data from ") + path + QStringLiteral(": ") + systemError(error),
                                              QStringLiteral("it cannot be read: ") + systemError(error) });
    if (bytes.size() > maxBytes)
        return fail(ReadFailure::TooLarge, tooLarge());
    return bytes;
}

std::expected<bool, QString> restrictToOwner(const QString& path)
{
    Descriptor file{ ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) };
    if (file.fd < 0) {
        const int error = errno;
        if (error == ELOOP) {
            // Left alone; a link to a private file needs nothing done.
            Descriptor target{ ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) };
            struct stat info {};
            if (target.fd >= 0 && ::fstat(target.fd, &info) == 0 && S_ISREG(info.st_mode) &&
                (info.st_mode & (S_IRWXG | S_IRWXO)) == 0)
                return false;
            return std::unexpected(path + QStringLiteral(" is a link; the mode of what it leads to was left alone"));
        }
        return std::unexpected(path + QStringLiteral(": ") + systemError(error));
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        return std::unexpected(path + QStringLiteral(": ") + systemError(errno));
    if (!S_ISREG(info.st_mode))
        return std::unexpected(path + QStringLiteral(" is not a regular file; its mode was left alone"));
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) == 0)
        return false;
    if (::fchmod(file.fd, S_IRUSR | S_IWUSR) != 0)
        return std::unexpected(path + QStringLiteral(": ") + systemError(errno));
    return true;
}

}  // namespace FS
