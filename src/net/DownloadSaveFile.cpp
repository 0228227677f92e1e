#include "net/DownloadSaveFile.h"

#include "core/TemporaryName.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace Net {

namespace {
struct Target {
    QString path;
    bool exists = false;
};

// One look at the path tells both where to write and whether a file is there:
// a job writes thousands of files, and each look is a lookup in the folder.
Target resolvedTarget(const QString& path)
{
    // Like QSaveFile: a symlink target is written through, the link stays.
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString linked = info.symLinkTarget();
        if (!linked.isEmpty())
            return { linked, QFileInfo::exists(linked) };
    }
    return { info.absoluteFilePath(), info.exists() };
}

// An unnamed file gets its name through its /proc/self/fd link (linkat with
// AT_EMPTY_PATH would need a capability); without /proc, files are named.
bool canNameUnnamedFiles()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}
}  // namespace

DownloadSaveFile::DownloadSaveFile(const QString& target)
{
    const Target resolved = resolvedTarget(target);
    m_target = resolved.path;
    m_targetExisted = resolved.exists;
}

DownloadSaveFile::~DownloadSaveFile()
{
    cancelWriting();
}

void DownloadSaveFile::registerTemporaryNames()
{
    // An unnamed file has no name to pass over; in a job of thousands of new
    // files each registration would cost a hold of the shared table twice.
    if (!m_registered)
        m_registered.emplace(m_target);
}

bool DownloadSaveFile::openTemporary()
{
    cancelWriting();
    // A new target: in a folder of thousands of files a named temporary file
    // costs two more changes of the folder (its creation and the rename), and
    // a killed run leaves nothing behind.
    if (!m_targetExisted && openUnnamed())
        return true;
    registerTemporaryNames();
    for (int attempt = 0; attempt < 64; ++attempt) {
        setFileName(FS::temporaryPathFor(m_target));
        // NewOnly: never reuse a file that is already there. The new file gets
        // the usual 0666 & ~umask, like a file the program writes directly;
        // over an existing target it stays private until commit() gives it the
        // target's mode, so a restricted file is never readable to others.
        // Unbuffered: the sink hands over whole chunks, which go straight to
        // the file instead of through another copy in QFile's buffer.
        const auto mode = QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered;
        errno = 0;
        const bool opened = m_targetExisted ? open(mode, QFile::ReadOwner | QFile::WriteOwner) : open(mode);
        if (opened) {
            m_pending = true;
            return true;
        }
        m_errno = errno;
        if (!exists())
            return false;
    }
    setErrorString(QStringLiteral("No free temporary name beside %1").arg(m_target));
    return false;
}

bool DownloadSaveFile::openUnnamed()
{
    if (!canNameUnnamedFiles())
        return false;
    const qsizetype slash = m_target.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return false;
    const QByteArray folder = QFile::encodeName(slash == 0 ? QStringLiteral("/") : m_target.left(slash));
    // The mode is 0666 & ~umask, as for a named file.
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;  // not supported here (or no folder): the named way decides
    setFileName(QString());
    if (!open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    m_unnamed = true;
    m_pending = true;
    return true;
}

bool DownloadSaveFile::commitUnnamed()
{
    const QByteArray from = QFile::encodeName(QStringLiteral("/proc/self/fd/%1").arg(handle()));
    const QByteArray to = QFile::encodeName(m_target);
    // The name appears with the whole body behind it, never a part of it.
    int code = ::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    if (code == EEXIST) {
        // The target was made meanwhile: it is replaced as an existing one
        // would be, through a temporary name beside it.
        registerTemporaryNames();
        for (int attempt = 0; attempt < 64 && code == EEXIST; ++attempt) {
            const QByteArray temporary = QFile::encodeName(FS::temporaryPathFor(m_target));
            if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, temporary.constData(), AT_SYMLINK_FOLLOW) != 0) {
                code = errno;
                continue;
            }
            code = std::rename(temporary.constData(), to.constData()) == 0 ? 0 : errno;
            if (code != 0)
                ::unlink(temporary.constData());
            break;
        }
    }
    if (code != 0) {
        cancelWriting();
        m_errno = code;
        setErrorString(QString::fromLocal8Bit(std::strerror(code)));
        return false;
    }
    close();
    m_pending = false;
    m_unnamed = false;
    if (error() != QFileDevice::NoError) {
        // The body may not all be there: the name goes again.
        const QString reason = errorString();
        ::unlink(to.constData());
        setErrorString(reason);
        return false;
    }
    return true;
}

bool DownloadSaveFile::commit()
{
    if (!m_pending || !isOpen()) {
        setErrorString(QStringLiteral("Nothing was written"));
        return false;
    }
    if (m_unnamed) {
        if (!flush()) {
            const QString reason = errorString();
            cancelWriting();
            setErrorString(reason);
            return false;
        }
        return commitUnnamed();
    }
    if (!flush()) {
        const QString reason = errorString();
        cancelWriting();
        setErrorString(reason);
        return false;
    }
    // An existing target keeps its permissions. A target that was not there
    // when writing began is looked at no more: the new file has the mode a
    // file the program writes directly gets.
    if (m_targetExisted) {
        if (const QFileInfo existing(m_target); existing.exists())
            setPermissions(existing.permissions());
    }
    close();
    if (error() != QFileDevice::NoError) {
        const QString reason = errorString();
        cancelWriting();
        setErrorString(reason);
        return false;
    }
    // No fsync before the rename (QSaveFile would sync every file). Downloads
    // are many small files, and a sync each costs
    // far more than the transfer; they are checked against checksums and can
    // be fetched again. The rename still makes the switch atomic: the target
    // holds either the old file or the whole new body, never a partial one
    // while the system runs.
    if (std::rename(QFile::encodeName(fileName()).constData(), QFile::encodeName(m_target).constData()) != 0) {
        const int code = errno;
        cancelWriting();
        m_errno = code;
        setErrorString(QString::fromLocal8Bit(std::strerror(code)));
        return false;
    }
    m_pending = false;
    return true;
}

qint64 DownloadSaveFile::writeData(const char* data, qint64 length)
{
    errno = 0;
    const qint64 written = QFile::writeData(data, length);
    if (written < length)
        m_errno = errno;
    return written;
}

void DownloadSaveFile::cancelWriting()
{
    if (!m_pending)
        return;
    m_pending = false;
    close();
    // An unnamed file is gone with its handle.
    if (m_unnamed)
        m_unnamed = false;
    else
        remove();
}

}  // namespace Net
