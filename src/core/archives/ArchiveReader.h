#pragma once

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

struct archive;
struct archive_entry;

namespace VRKZip {

// Reads one archive of any format and compression libarchive knows. Nothing is
// opened until a walk: each walk opens the file afresh with its own handle.
class ArchiveReader {
public:
    // The reader's view of the entry under the cursor of one walk.
    class File {
    public:
        File();
        virtual ~File();
        File(const File&) = delete;
        File& operator=(const File&) = delete;

        QString filename();
        // The text a symbolic link points to, the archive path a hard link
        // names; empty for other entries.
        QString symlinkTarget();
        QString hardlinkTarget();
        int64_t size();
        bool isFile();
        // Also called filetype where the mod audit checks entry kinds.
        bool filetype() { return isFile(); }
        bool isFolder();
        QDateTime dateTime();
        std::expected<QByteArray, QString> readAll();
        std::expected<void, QString> skip();

        // An empty target name keeps the entry's own path. notBlock selects
        // sequential writes (archive writers) over offset writes (disk writer).
        // Without a root nothing is checked: for archive writers only, never
        // for the disk.
        std::expected<void, QString> writeFile(archive* out, const QString& targetFileName, bool notBlock);
        // With a root, every entry must land strictly below it: an empty target
        // name places the entry's own name below root (a leading "/" too, as
        // every extraction does); an entry or link target that leaves it is
        // refused, and so are entries other than files, folders and links
        // (FIFOs, devices, sockets). A folder entry naming the root itself is
        // skipped. A relative target name is taken from the working folder,
        // judged as if below root. A hard link names another entry by its archive path: when
        // only subfolder is extracted, that prefix is removed from the link as
        // from the entry names, and a link to an entry outside subfolder is
        // refused. A link is made and judged without trailing slashes.
        // cancelled is asked between data blocks; when it answers true the
        // entry fails with "Cancelled". sizeLimit is told the bytes of each
        // block before it is written; when it answers false the entry fails.
        // A file whose data is not the size its header declares fails too.
        std::expected<void, QString> writeFile(archive* out, const QString& targetFileName, std::optional<QDir> root,
                                               bool notBlock, const QString& subfolder = QString(),
                                               const std::function<bool()>& cancelled = {},
                                               const std::function<bool(qint64)>& sizeLimit = {});
        // Whether the header declares the entry's inflated size.
        bool sizeDeclared();

        int readNextHeader();
        const char* errorString();

    private:
        friend class ArchiveReader;
        archive* m_archive = nullptr;
        archive_entry* m_entry = nullptr;
    };

    explicit ArchiveReader(QString archivePath);
    virtual ~ArchiveReader() = default;

    QString archivePath() const;
    QStringList getFiles() const;
    std::expected<void, QString> collectFiles(bool onlyFiles = true);
    bool exists(const QString& path) const;

    // The callback answers true to stop early.
    std::expected<void, QString> walkEntries(const std::function<std::expected<bool, QString>(File*)>& callback);
    std::expected<void, QString> parse(const std::function<std::expected<void, QString>(File*)>& callback);
    std::expected<std::unique_ptr<File>, QString> goToFile(const QString& path);
    std::expected<QByteArray, QString> readFile(const QString& path);

private:
    std::expected<std::unique_ptr<File>, QString> open() const;

    QString m_archivePath;
    uint64_t m_blockSize = 10240;
    QStringList m_fileList;
};

struct DiskWriterDeleter {
    void operator()(archive* handle) const;
};
using DiskWriter = std::unique_ptr<archive, DiskWriterDeleter>;

// The disk writer every extraction uses.
DiskWriter makeDiskWriter();

// True when path lies strictly below root, judged both on the cleaned text and
// on the path as the file system resolves it through links already on disk.
bool isStrictlyInside(const QString& root, const QString& path);

// The same check for many paths against one root: the root's own links are
// resolved once, and a path written below the root is resolved from there.
class InsideCheck {
    struct ResolvedFolder {
        bool resolved = false;
        QString current;
        int hops = 0;
    };

public:
    // Where the folders of paths already judged resolved to. For many paths
    // judged at one moment, nothing on disk changing between them (a pack's
    // files judged before any is written), a folder that several of them lie
    // in is resolved once.
    using FolderCache = QHash<QString, ResolvedFolder>;

    explicit InsideCheck(const QString& root);
    bool contains(const QString& path) const;
    bool contains(const QString& path, FolderCache& folders) const;

private:
    bool judge(const QString& path, FolderCache* folders) const;

    QString m_root;
    QUrl m_rootUrl;
    QString m_physicalRoot;
    QUrl m_physicalRootUrl;
};

// An absolute path with every link on the way resolved (a missing tail kept as
// written); empty on a link loop.
QString resolvedPath(const QString& absolutePath);

}  // namespace VRKZip
