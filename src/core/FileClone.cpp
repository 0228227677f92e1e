#include "core/FileClone.h"

#include "core/DirListing.h"
#include "core/FileSystem.h"
#include "core/SavingPaths.h"
#include "core/TemporaryName.h"

#include <QDebug>
#include <QFileInfo>
#include <QFile>
#include <QStorageInfo>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef FICLONE
#define FICLONE _IOW(0x94, 9, int)
#endif

namespace {

using FS::FilesystemType;

struct KindNames {
    FilesystemType type;
    QStringList names;
};

// Ordered by value; the first name is the display name.
const std::array<KindNames, 18>& kindTable()
{
    static const std::array<KindNames, 18> table{ {
        { FilesystemType::FAT, { QStringLiteral("FAT") } },
        { FilesystemType::NTFS, { QStringLiteral("NTFS") } },
        { FilesystemType::REFS, { QStringLiteral("REFS") } },
        { FilesystemType::EXT, { QStringLiteral("EXT") } },
        { FilesystemType::EXT_2_OLD, { QStringLiteral("EXT_2_OLD"), QStringLiteral("EXT2_OLD") } },
        { FilesystemType::EXT_2_3_4,
          { QStringLiteral("EXT2/3/4"), QStringLiteral("EXT_2_3_4"), QStringLiteral("EXT2"), QStringLiteral("EXT3"),
            QStringLiteral("EXT4") } },
        { FilesystemType::XFS, { QStringLiteral("XFS") } },
        { FilesystemType::BTRFS, { QStringLiteral("BTRFS") } },
        { FilesystemType::NFS, { QStringLiteral("NFS") } },
        { FilesystemType::ZFS, { QStringLiteral("ZFS") } },
        { FilesystemType::APFS, { QStringLiteral("APFS") } },
        { FilesystemType::HFS, { QStringLiteral("HFS") } },
        { FilesystemType::HFSPLUS, { QStringLiteral("HFSPLUS") } },
        { FilesystemType::HFSX, { QStringLiteral("HFSX") } },
        { FilesystemType::FUSEBLK, { QStringLiteral("FUSEBLK") } },
        { FilesystemType::F2FS, { QStringLiteral("F2FS") } },
        { FilesystemType::BCACHEFS, { QStringLiteral("BCACHEFS") } },
        { FilesystemType::UNKNOWN, { QStringLiteral("UNKNOWN") } },
    } };
    return table;
}

constexpr std::array<FilesystemType, 6> s_reflinkKinds{ FilesystemType::BTRFS, FilesystemType::APFS,
                                                        FilesystemType::ZFS,   FilesystemType::XFS,
                                                        FilesystemType::REFS,  FilesystemType::BCACHEFS };
constexpr std::array<FilesystemType, 1> s_linklessKinds{ FilesystemType::FAT };

template <std::size_t N>
bool listed(const std::array<FilesystemType, N>& kinds, FilesystemType type)
{
    return std::find(kinds.begin(), kinds.end(), type) != kinds.end();
}

QString systemText(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

void closeLogged(int fd, const std::string& path)
{
    if (::close(fd) != 0) {
        const int error = errno;
        qDebug() << "Failed to close file:" << QString::fromStdString(path);
        qDebug() << "Error:" << systemText(error);
    }
}


}  // namespace

namespace FS {

// ---------------------------------------------------------------------------
// Volumes and their kinds

namespace {

QString kernelTypeName(quint64 magic)
{
    switch (magic) {
    case EXT4_SUPER_MAGIC: return QStringLiteral("ext4");
    case BTRFS_SUPER_MAGIC: return QStringLiteral("btrfs");
    case XFS_SUPER_MAGIC: return QStringLiteral("xfs");
    case TMPFS_MAGIC: return QStringLiteral("tmpfs");
    case NFS_SUPER_MAGIC: return QStringLiteral("nfs");
    case MSDOS_SUPER_MAGIC: return QStringLiteral("vfat");
    case OVERLAYFS_SUPER_MAGIC: return QStringLiteral("overlay");
    case F2FS_SUPER_MAGIC: return QStringLiteral("f2fs");
    case 0x2fc12fc1: return QStringLiteral("zfs");
    case 0xca451a4e: return QStringLiteral("bcachefs");
    case 0x5346544e: return QStringLiteral("ntfs");
    case 0x2011bab0: return QStringLiteral("exfat");
    case 0x65735546: return QStringLiteral("fuseblk");
    default: return QStringLiteral("0x") + QString::number(magic, 16);
    }
}

}  // namespace

FilesystemInfo statFSFromKernel(const QString& path)
{
    FilesystemInfo info;
    const QByteArray native = QFile::encodeName(path);
    struct statfs volume {};
    struct stat status {};
    if (::statfs(native.constData(), &volume) != 0 || ::stat(native.constData(), &status) != 0)
        return info;
    info.fsTypeName = kernelTypeName(quint64(volume.f_type));
    info.fsType = filesystemTypeFromReportedName(info.fsTypeName);
    info.blockSize = int(volume.f_bsize);
    info.bytesAvailable = qint64(volume.f_bavail) * qint64(volume.f_frsize ? volume.f_frsize : volume.f_bsize);
    info.bytesFree = qint64(volume.f_bfree) * qint64(volume.f_frsize ? volume.f_frsize : volume.f_bsize);
    info.bytesTotal = qint64(volume.f_blocks) * qint64(volume.f_frsize ? volume.f_frsize : volume.f_bsize);
    // The root is the last folder upwards still on the same device.
    QString root = QFileInfo(path).canonicalFilePath();
    while (root.size() > 1) {
        const QString parent = QFileInfo(root).path();
        struct stat parentStatus {};
        if (::stat(QFile::encodeName(parent).constData(), &parentStatus) != 0 || parentStatus.st_dev != status.st_dev)
            break;
        root = parent;
    }
    info.rootPath = root;
    return info;
}

FilesystemInfo statFS(const QString& path)
{
    FilesystemInfo info;
    const QString existing = nearestExistingFolder(path);
    const QStorageInfo storage(existing);
    if (!storage.isValid() || storage.rootPath().isEmpty() || storage.fileSystemType().isEmpty())
        return statFSFromKernel(existing);
    info.fsTypeName = QString::fromUtf8(storage.fileSystemType());
    info.fsType = filesystemTypeFromReportedName(info.fsTypeName);
    info.blockSize = storage.blockSize();
    info.bytesAvailable = storage.bytesAvailable();
    info.bytesFree = storage.bytesFree();
    info.bytesTotal = storage.bytesTotal();
    info.name = storage.name();
    info.rootPath = storage.rootPath();
    return info;
}

QString filesystemTypeName(FilesystemType type)
{
    for (const KindNames& kind : kindTable()) {
        if (kind.type == type)
            return kind.names.first();
    }
    return kindTable().back().names.first();
}

FilesystemType filesystemTypeByName(const QString& name)
{
    const QString upper = name.toUpper();
    for (const KindNames& kind : kindTable()) {
        if (kind.names.contains(upper))
            return kind.type;
    }
    return FilesystemType::UNKNOWN;
}

FilesystemType filesystemTypeFromReportedName(const QString& name)
{
    const QString upper = name.toUpper();
    for (const KindNames& kind : kindTable()) {
        for (const QString& kindName : kind.names) {
            if (upper.contains(kindName.toUpper()))
                return kind.type;
        }
    }
    return FilesystemType::UNKNOWN;
}

bool canCloneOnFS(FilesystemType type)
{
    return listed(s_reflinkKinds, type);
}

bool canCloneOnFS(const FilesystemInfo& info)
{
    return canCloneOnFS(info.fsType);
}

bool canCloneOnFS(const QString& path)
{
    return canCloneOnFS(statFS(path));
}

bool canLinkOnFS(FilesystemType type)
{
    return !listed(s_linklessKinds, type);
}

bool canLinkOnFS(const FilesystemInfo& info)
{
    return canLinkOnFS(info.fsType);
}

bool canLinkOnFS(const QString& path)
{
    return canLinkOnFS(statFS(path));
}

bool canClone(const QString& source, const QString& destination)
{
    const FilesystemInfo sourceInfo = statFS(source);
    const FilesystemInfo destinationInfo = statFS(destination);
    return sourceInfo.rootPath == destinationInfo.rootPath && canCloneOnFS(sourceInfo) &&
           canCloneOnFS(destinationInfo);
}

bool canLink(const QString& source, const QString& destination)
{
    if (!canLinkOnFS(source))
        return false;
    return canLinkOnFS(destination);
}

// ---------------------------------------------------------------------------
// The clone functor

clone::clone(const QString& source, const QString& destination, QObject* parent) : QObject(parent)
{
    sourceRoot.setPath(source);
    destinationRoot.setPath(destination);
}

bool clone::operator()(const QString& offset, bool dryRun)
{
    const QString sourceRootPath = sourceRoot.absolutePath();
    const QString destinationRootPath = destinationRoot.absolutePath();
    if (!canClone(sourceRootPath, destinationRootPath)) {
        qWarning() << "Can not clone: not same device or not clone/reflink filesystem";
        qDebug() << "Source path:" << sourceRootPath;
        qDebug() << "Destination path:" << destinationRootPath;
        emit cloneFailed(sourceRootPath, destinationRootPath);
        return false;
    }

    clonedCount = 0;
    failedClones.clear();
    stopped = false;

    const QString source = combinePath(sourceRootPath, offset);
    const QString destination = combinePath(destinationRootPath, offset);

    bool ok = true;
    const QDir sourceDir(source);
    const auto flags = DirListing::IteratorFlag::Recursive | DirListing::IteratorFlag::IncludeHidden |
                       DirListing::IteratorFlag::ResolveSymlinks | DirListing::IteratorFlag::FilesOnly;
    for (const QFileInfo& entry : DirListing(source, flags)) {
        if (stopRequested && stopRequested()) {
            stopped = true;
            return false;
        }
        const QString absolute = entry.absoluteFilePath();
        if (!cloneEntry(absolute, sourceDir.relativeFilePath(absolute), destination, dryRun))
            ok = false;
    }

    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::status(source.toStdString(), ec))) {
        if (!cloneEntry(source, QString(), destination, dryRun))
            ok = false;
    }
    return ok;
}

bool clone::cloneEntry(const QString& source, const QString& relative, const QString& destinationBase, bool dryRun)
{
    if (filter && filter(relative) != whitelist)
        return true;

    const QString destination = combinePath(destinationBase, relative);
    std::error_code ec;
    if (!dryRun) {
        ensureFilePathExists(destination);
        cloneFile(source, destination, ec);
    }

    if (ec) {
        qDebug() << "Failed to clone files: error" << ec.value() << "message" << QString::fromStdString(ec.message());
        qDebug() << "Source file:" << source;
        qDebug() << "Destination file:" << destination;
        failedClones.append({ source, destination });
        emit cloneFailed(source, destination);
        return false;
    }
    ++clonedCount;
    emit fileCloned(source, destination);
    return true;
}

bool cloneFile(const QString& source, const QString& destination, std::error_code& ec)
{
    const QString sourcePath = QDir::toNativeSeparators(QFileInfo(source).absoluteFilePath());
    const QString destinationPath = QDir::toNativeSeparators(QFileInfo(destination).absoluteFilePath());

    const FilesystemInfo sourceInfo = statFS(sourcePath);
    const FilesystemInfo destinationInfo = statFS(destinationPath);
    if (sourceInfo.rootPath == destinationInfo.rootPath && sourceInfo.fsType == destinationInfo.fsType) {
        const bool ok = linux_ficlone(sourcePath.toStdString(), destinationPath.toStdString(), ec);
        if (!ok)
            qDebug() << "failed linux_ficlone:";
        return ok;
    }

    ec = std::error_code(EOPNOTSUPP, std::generic_category());
    qWarning() << "reflink/clone must be to the same device and filesystem! src and dst root filesystems do not "
                  "match.";
    return false;
}

}  // namespace FS

bool linux_ficlone(const std::string& source, const std::string& destination, std::error_code& ec)
{
    const auto fail = [&ec](const char* what, const std::string& path) {
        const int error = errno;
        qDebug() << what << QString::fromStdString(path);
        qDebug() << "Error:" << systemText(error);
        ec = std::error_code(error, std::generic_category());
        return false;
    };

    const int sourceFd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (sourceFd < 0)
        return fail("Failed to open file:", source);
    struct stat sourceStat {};
    if (::fstat(sourceFd, &sourceStat) != 0) {
        fail("Failed to open file:", source);
        closeLogged(sourceFd, source);
        return false;
    }

    // The clone goes to a new file beside the destination and is renamed over
    // it only once the kernel has shared the blocks.
    // Keeps folder watchers off the temporary file for as long as it exists.
    const SavingPathScope registration(QFileInfo(QFile::decodeName(destination.c_str())).absoluteFilePath());
    std::string temporary;
    int temporaryFd = -1;
    for (int attempt = 0; attempt < 100 && temporaryFd < 0; ++attempt) {
        temporary = QFile::encodeName(FS::temporaryPathFor(QFile::decodeName(destination.c_str()))).toStdString();
        temporaryFd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, sourceStat.st_mode & 0777);
        if (temporaryFd < 0 && errno != EEXIST)
            break;
    }
    if (temporaryFd < 0) {
        fail("Failed to open file:", destination);
        closeLogged(sourceFd, source);
        return false;
    }

    if (::ioctl(temporaryFd, FICLONE, sourceFd) != 0) {
        const int error = errno;
        qDebug() << "Failed to clone file:" << QString::fromStdString(source) << "to"
                 << QString::fromStdString(destination);
        qDebug() << "Error:" << systemText(error);
        ec = std::error_code(error, std::generic_category());
        closeLogged(sourceFd, source);
        closeLogged(temporaryFd, temporary);
        ::unlink(temporary.c_str());
        return false;
    }

    closeLogged(sourceFd, source);
    closeLogged(temporaryFd, temporary);
    if (::rename(temporary.c_str(), destination.c_str()) != 0) {
        const int error = errno;
        qDebug() << "Failed to clone file:" << QString::fromStdString(source) << "to"
                 << QString::fromStdString(destination);
        qDebug() << "Error:" << systemText(error);
        ec = std::error_code(error, std::generic_category());
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}
