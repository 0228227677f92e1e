#include "core/CopyFileData.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FS {

namespace {

// The data from in to out: 0 or the error number.
int copyBytes(int in, int out)
{
    bool kernelCopy = true;
    for (;;) {
        if (kernelCopy) {
            const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
            if (copied > 0)
                continue;
            if (copied == 0)
                return 0;
            if (errno == EINTR)
                continue;
            if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) {
                kernelCopy = false;
                continue;
            }
            return errno;
        }
        char buffer[1 << 16];
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            // A write that takes nothing without an error has no room left.
            if (put <= 0)
                return put < 0 ? errno : ENOSPC;
            done += put;
        }
    }
}

}  // namespace

int copyFileData(const QString& from, const QString& to, bool replace, bool startWriteBack)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    struct stat info {};
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(in);
        return EINVAL;
    }
    const QByteArray target = QFile::encodeName(to);
    struct stat existing {};
    if (replace && ::stat(target.constData(), &existing) == 0 && existing.st_dev == info.st_dev &&
        existing.st_ino == info.st_ino) {
        ::close(in);
        return EEXIST;
    }
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (replace ? O_TRUNC : O_EXCL);
    const int out = ::open(target.constData(), flags, info.st_mode & 07777);
    if (out < 0) {
        const int failure = errno;
        ::close(in);
        return failure;
    }
    int failure = copyBytes(in, out);
    // The source's mode bits whole: neither the umask nor a replaced file's
    // old mode (which O_TRUNC keeps) changes them.
    if (failure == 0 && ::fchmod(out, info.st_mode & 07777) != 0)
        failure = errno;
    // Only a start: a file system without it writes the data back later.
    if (failure == 0 && startWriteBack)
        (void)::sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE);
    ::close(in);
    // Some file systems only find out at the close that the data has no room.
    if (::close(out) != 0 && failure == 0)
        failure = errno != 0 ? errno : EIO;
    if (failure != 0)
        ::unlink(target.constData());
    return failure;
}

int syncFileSystem(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int failure = ::syncfs(fd) == 0 ? 0 : errno;
    ::close(fd);
    return failure;
}

}  // namespace FS
