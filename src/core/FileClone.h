#pragma once

#include "core/Filters.h"

#include <QDir>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <system_error>

namespace FS {

// Kinds of file system, in the order the reported-name lookup tries them.
enum class FilesystemType : quint8 {
    FAT,
    NTFS,
    REFS,
    EXT,
    EXT_2_OLD,
    EXT_2_3_4,
    XFS,
    BTRFS,
    NFS,
    ZFS,
    APFS,
    HFS,
    HFSPLUS,
    HFSX,
    FUSEBLK,
    F2FS,
    BCACHEFS,
    UNKNOWN,
};

// The volume that holds a path.
struct FilesystemInfo {
    FilesystemType fsType = FilesystemType::UNKNOWN;
    QString fsTypeName;
    int blockSize = 0;
    qint64 bytesAvailable = 0;
    qint64 bytesFree = 0;
    qint64 bytesTotal = 0;
    QString name;
    QString rootPath;
};

// Describes the volume of `path`, or of its nearest existing ancestor. Where the
// mount table does not list that volume (containers, chroots) the kernel is
// asked directly (see statFSFromKernel).
FilesystemInfo statFS(const QString& path);
// The volume of an existing `path` from statfs(2): type, sizes, and the root as
// the topmost folder on the same device; no name.
FilesystemInfo statFSFromKernel(const QString& path);

// The display name of a kind ("EXT2/3/4"); "UNKNOWN" for a value outside the table.
QString filesystemTypeName(FilesystemType type);
// The kind one of whose names equals `name` in upper case.
FilesystemType filesystemTypeByName(const QString& name);
// The first kind one of whose names occurs in `name` (upper case), as the system
// reports it: "ext4" gives EXT, "vfat" FAT.
FilesystemType filesystemTypeFromReportedName(const QString& name);

bool canCloneOnFS(FilesystemType type);
bool canCloneOnFS(const FilesystemInfo& info);
bool canCloneOnFS(const QString& path);
bool canLinkOnFS(FilesystemType type);
bool canLinkOnFS(const FilesystemInfo& info);
bool canLinkOnFS(const QString& path);

// Both paths on one volume whose kind shares data blocks between files.
bool canClone(const QString& source, const QString& destination);
bool canLink(const QString& source, const QString& destination);

// Clones one file or a folder tree with reflinks, entry by entry through an
// optional filter. Refuses the whole run unless both roots are on one volume
// that can hold reflinks.
class clone : public QObject {
    Q_OBJECT
public:
    clone(const QString& source, const QString& destination, QObject* parent = nullptr);

    // offset: a sub-path appended to both roots; empty for the whole tree.
    bool operator()(const QString& offset, bool dryRun = false);
    bool operator()(bool dryRun = false) { return operator()(QString(), dryRun); }
    bool operator()(const char* offset, bool dryRun = false) { return operator()(QString::fromUtf8(offset), dryRun); }

    PathFilter filter;
    bool whitelist = false;
    // Asked between files; when it says yes the run ends early, returns false
    // and sets `stopped`.
    std::function<bool()> stopRequested;
    bool stopped = false;
    QDir sourceRoot;
    QDir destinationRoot;
    qint64 clonedCount = 0;
    QList<QPair<QString, QString>> failedClones;

signals:
    void fileCloned(const QString& src, const QString& dst);
    void cloneFailed(const QString& src, const QString& dst);

private:
    bool cloneEntry(const QString& source, const QString& relative, const QString& destinationBase, bool dryRun);
};

// Clones one file when both paths are on one volume of one kind. On failure an
// existing destination keeps its old content.
bool cloneFile(const QString& source, const QString& destination, std::error_code& ec);

}  // namespace FS

// The FICLONE request: `destination` becomes a file sharing the data blocks of
// `source`, with the source's permission bits. The new file is made beside the
// destination and renamed over it, so a failure leaves the destination as it was.
bool linux_ficlone(const std::string& source, const std::string& destination, std::error_code& ec);
