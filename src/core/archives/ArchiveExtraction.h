#pragma once

#include "core/archives/ArchiveReader.h"

#include <QDir>
#include <QLoggingCategory>
#include <QSet>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>

// The line for each extracted entry: thousands for a pack, so off unless
// asked for, as the network layer's line per request is.
Q_DECLARE_LOGGING_CATEGORY(archiveEntriesLogC)

namespace VRKZip {

// Unpacks the entries below subfolder into target. Every entry lands inside
// target or the whole extraction fails and what it wrote is removed again.
std::expected<QStringList, QString> extractSubDir(ArchiveReader* archive, const QString& subdir, const QString& target);
std::expected<QStringList, QString> extractDir(const QString& fileCompressed, const QString& dir);
std::expected<QStringList, QString> extractDir(const QString& fileCompressed, const QString& subdir, const QString& dir);
std::expected<void, QString> extractFile(const QString& fileCompressed, const QString& file, const QString& target);

// Whether an entry path lies in subfolder, compared by whole path segments, so
// the subfolder "a" holds "a/b" but not "ab/c". An empty subfolder holds all.
bool isBelowFolder(const QString& entryPath, const QString& subfolder);

// Where logicalPath below logicalRoot lies under diskRoot, the same folder with
// its links resolved. The disk writer refuses to write through any link, the
// target folder's own parents included, so it is handed resolved paths.
QString pathOnDisk(const QString& diskRoot, const QString& logicalRoot, const QString& logicalPath);

// Whether child lies strictly below parent, both plain local paths.
bool isParentPath(const QString& parent, const QString& child);

// Makes missing folders below a root, asking the disk once per folder of one
// extraction. A folder is only made in a parent already known to be a real
// folder, so no link is ever followed on the way; it remembers which folders
// it made, as nothing inside those can predate the extraction.
class FolderMaker {
public:
    // Makes the root (with its parents) when missing; false when it is not a
    // real folder afterwards. Folders below it are then made one by one.
    bool ensureRoot(const QString& root);
    // Makes folder and its missing parents below the root.
    bool ensure(const QString& folder);
    // Notes a folder just written by the disk writer where nothing was before.
    void noteMade(const QString& folder);
    // Whether folder was made in this extraction.
    bool madeHere(const QString& folder) const;

private:
    QSet<QString> m_known;
    QSet<QString> m_made;
};

// Runs work to its end on a thread of its own. When the system allows it, that
// thread stops sharing its working folder with the others, so it can move into
// the target folder (see enterFolder) without moving the process's one; the
// disk writer is then handed short relative paths and checks each for links
// from the target folder on, not from "/". work is told whether it may move.
void runWithOwnWorkingFolder(const std::function<void(bool canMove)>& work);

// Moves the calling thread's working folder into folder, a real folder (a link
// there is refused). Only for work started by runWithOwnWorkingFolder.
bool enterFolder(const QString& folder);

// The path the disk writer gets for diskPath: relative to diskRoot when the
// thread works in diskRoot, else diskPath itself. The root itself stays whole.
QString writerPath(const QString& diskRoot, const QString& diskPath, bool inRoot);

// Whether anything, a dangling link included, is at path.
bool existsOnDisk(const QString& path);

// Removes the written files of a failed extraction below root, all of them: a
// path that cannot be removed does not keep the ones after it. Each is removed
// by its path relative to root, folder by folder, so depth is no limit and no
// link on the way is followed. Folders stay.
void removeExtracted(const QString& root, const QStringList& paths);

// Fails when a link written below root now leads outside it (a later link can
// change where an earlier one points). A link is judged where it was made,
// without trailing slashes.
std::expected<void, QString> checkExtractedLinks(const QString& root, const QStringList& paths);

// What one extraction wrote, by the names its caller gave the entries. It
// outlives the thread the entries are written on.
struct ExtractedPaths {
    QStringList all;
    // Entries that are not plain files: the only ones that can change where a
    // later path leads, so the only ones looked at again at the end.
    QStringList notPlain;
};

// Writes the entries of one extraction below diskRoot, on the thread started
// by runWithOwnWorkingFolder (it holds the disk writer, which must be closed
// on that thread). The first entry makes the root and, when canMove, moves
// the thread into it.
class EntryWriter {
public:
    // cancelled is asked between the data blocks of an entry.
    // sizeLimit is told the bytes of every data block before it is written.
    EntryWriter(QString diskRoot, QString subfolder, bool canMove, ExtractedPaths& paths,
                std::function<bool()> cancelled = {}, std::function<bool(qint64)> sizeLimit = {});

    // Writes file at diskFile, parent being its folder on disk (made first
    // when makeParent), and notes it as targetFile. A failure removes what was
    // begun for this entry and returns the disk writer's own error. An entry
    // that is the root itself is skipped when a folder and refused otherwise:
    // no entry replaces, removes or changes the root.
    std::expected<void, QString> write(ArchiveReader::File* file, QString targetFile, QString diskFile, QString parent,
                                       bool makeParent);

private:
    DiskWriter m_writer;
    QString m_diskRoot;
    QDir m_root;
    QString m_subfolder;
    bool m_canMove = false;
    FolderMaker m_folders;
    bool m_rootReady = false;
    bool m_inRoot = false;
    ExtractedPaths& m_paths;
    std::function<bool()> m_cancelled;
    std::function<bool(qint64)> m_sizeLimit;
};

// Ends an extraction below target: checks the links it wrote, and when that or
// result failed removes every file it wrote. Returns the first failure.
std::expected<void, QString> finishExtraction(std::expected<void, QString> result, const QString& target,
                                              const ExtractedPaths& paths);

}  // namespace VRKZip
