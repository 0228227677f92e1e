#include "javainstall/StagingFolder.h"

#include "core/FileSystem.h"
#include "core/TemporaryName.h"

#include <QDir>
#include <QFile>
#include <QObject>

#include <utility>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Java {

namespace {

// Opens the folder itself (never a link) and takes its lock without waiting;
// -1 when it is not a folder or someone holds it.
int holdFolder(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether fd is still the folder at path: a remover that took the lock
// between its making and our lock has deleted it.
bool isStillAt(int fd, const QString& path)
{
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

StagingFolder::~StagingFolder()
{
    release();
}

StagingFolder::StagingFolder(StagingFolder&& other) noexcept
    : m_path(std::exchange(other.m_path, {})), m_fd(std::exchange(other.m_fd, -1))
{}

StagingFolder& StagingFolder::operator=(StagingFolder&& other) noexcept
{
    if (this != &other) {
        release();
        m_path = std::exchange(other.m_path, {});
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

void StagingFolder::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

std::expected<StagingFolder, QString> StagingFolder::create(const QString& parent, const QString& runtime)
{
    const QString target = FS::combinePath(parent, QLatin1Char('.') + runtime);
    // A remover of another download may take a new folder before we do; it
    // deletes it, and another is made.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const QString path = FS::temporaryPathFor(target);
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        const int fd = holdFolder(path);
        if (fd < 0)
            continue;
        if (!isStillAt(fd, path)) {
            ::close(fd);
            continue;
        }
        StagingFolder folder;
        folder.m_path = path;
        folder.m_fd = fd;
        return folder;
    }
    return std::unexpected(QObject::tr("Could not create a staging folder in %1").arg(parent));
}

int removeAbandonedStaging(const QString& parent)
{
    // Only hidden folders with the program's mark are staging; a player's
    // copies beside the runtimes stay, whatever their names.
    const QStringList candidates = QDir(parent).entryList(QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    int removed = 0;
    for (const QString& entry : candidates) {
        const QString runtime = FS::targetOfTemporary(entry);
        if (runtime.size() < 2 || !runtime.startsWith(QLatin1Char('.')))
            continue;
        const QString path = FS::combinePath(parent, entry);
        const int fd = holdFolder(path);
        if (fd < 0)
            continue;  // a download is filling it now
        // Deleted while held, so no new download takes it meanwhile.
        if (FS::deletePath(path))
            ++removed;
        ::close(fd);
    }
    return removed;
}

}  // namespace Java
