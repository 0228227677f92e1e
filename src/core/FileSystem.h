#pragma once

#include "core/DataFile.h"
#include "core/Filters.h"

#include <QByteArray>
#include <QChar>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <expected>

namespace FS {

// Paths, names and folders

// Joins and cleans; an empty part returns the other one untouched.
QString combinePath(const QString& path1, const QString& path2);
QString combinePath(const QString& path1, const QString& path2, const QString& path3);
QString combinePath(const QString& path1, const QString& path2, const QString& path3, const QString& path4);

// Joins a relative path under root, refusing any result outside root.
std::expected<QString, QString> safeCombinePath(const QString& root, const QString& relative);

QString relativeToWorkingDir(const QString& path);
QString absoluteParentDir(const QString& path);
QString desktopDir();
QString applicationsDir();

bool ensureFolderPathExists(const QFileInfo& folder);
bool ensureFolderPathExists(const QString& folderPath);
bool ensureFilePathExists(const QString& filePath);

QString removeInvalidChars(const QString& text, QChar replaceWith, const QString& extraChars);
QString removeInvalidPathChars(const QString& path, QChar replaceWith = QLatin1Char('-'));
QString removeInvalidFilenameChars(const QString& fileName, QChar replaceWith = QLatin1Char('-'));

// A folder name free under every root, or empty when none is found.
QString uniqueDirName(const QString& wanted, const QStringList& roots);
QString uniqueEnabledPath(const QString& path);
bool hasProblematicJavaPathChars(const QDir& folder);
QString nearestExistingFolder(const QString& path);
// The path without the slashes that end it ("/" stays). A link named with a
// slash after it names the folder it leads to, not the link.
QString withoutTrailingSlashes(QString path);
// The names in path's folder that begin with its file name and a dot (where a
// save keeps its temporary files and locks), from the folder's entries alone:
// nothing is stat-ed or matched by pattern. Empty when the folder cannot be read.
QStringList namesBeside(const QString& path);

// Reading and atomic writing

// A data file whole: a regular file only, never blocking, within maxBytes
// (see readDataFile).
std::expected<QByteArray, QString> read(const QString& path, qint64 maxBytes = kMaxDataFileSize);
// At most limit + 1 bytes from the device, so a caller can tell one over its
// limit; the buffer grows with what is read, never to the limit up front.
QByteArray readAtMost(QIODevice& device, qint64 limit);
// The last maxBytes of a regular file (all of it when shorter). Anything else
// (a FIFO, a device, a folder, a missing path) reads as empty without
// blocking; with within given, so does a path whose links lead out of that
// folder. Pseudo files that report no size give their first maxBytes.
QByteArray readRegularFileTail(const QString& path, qint64 maxBytes, const QString& within = {});
// What a path names with its links followed (the system bounds the chain),
// asked without opening it: a FIFO or a device never blocks the caller.
enum class PathKind { Missing, RegularFile, Folder, Other };
PathKind pathKind(const QString& path);
std::expected<void, QString> write(const QString& path, const QByteArray& data);
std::expected<void, QString> appendSafe(const QString& path, const QByteArray& data);
std::expected<void, QString> append(const QString& path, const QByteArray& data);
std::expected<void, QString> makePath(const QDir& folder);
bool updateTimestamp(const QString& path);
quint64 hardLinkCount(const QString& path);

// Deleting, clearing and trashing

// A link is removed as a link, even when the path ends in a slash.
bool deletePath(const QString& path);
bool clearFolder(const QString& folderPath);
bool overrideFolder(const QString& targetFolder, const QString& overrideFolder);
// Moves a file or folder to the desktop trash (through the portal inside the
// sandbox). It blocks while the files move, which may mean a copy to another
// disk, or while the portal answers: call it on a worker (see TrashTask).
bool trash(const QString& path, QString* pathInTrash = nullptr);

// Copying and moving

// Copies a file or a folder tree entry by entry through an optional filter.
class copy : public QObject {
    Q_OBJECT
public:
    copy(const QString& source, const QString& destination, QObject* parent = nullptr);

    // offset: a sub-path appended to both roots; empty for the whole tree.
    bool operator()(const QString& offset, bool dryRun = false);
    bool operator()(bool dryRun = false) { return operator()(QString(), dryRun); }
    // Keeps a literal offset from turning into the dry-run flag.
    bool operator()(const char* offset, bool dryRun = false) { return operator()(QString::fromUtf8(offset), dryRun); }

    bool includeFolders = false;
    bool followLinks = true;
    PathFilter filter;
    bool whitelist = false;
    bool replaceExisting = false;
    // Asked between files; when it says yes the run ends early, returns false
    // and sets `stopped`.
    std::function<bool()> stopRequested;
    bool stopped = false;
    QDir sourceRoot;
    QDir destinationRoot;
    // Read from other threads while a run goes on.
    std::atomic<qint64> copiedCount{ 0 };
    QStringList failedPaths;
    // The first entry of the last run that failed (its destination) and the
    // system's error number for it; empty and 0 when none did.
    QString firstFailedPath;
    int firstFailedErrno = 0;
    // Why the last run failed, in words: "The disk is full: <file> could not
    // be copied (<cause>)" when there was no room, else "<file> could not be
    // copied: <cause>"; empty when nothing failed. The file is named under
    // shownRoot in place of the destination root (a copy made under a hidden
    // name first can name the place it goes to).
    QString failureText(const QString& shownRoot = {}) const;

signals:
    void fileCopied(const QString& relativeName);
    void copyFailed(const QString& relativeName);

private:
    bool copyEntry(const QString& source, const QString& relative, const QString& destinationBase, bool dryRun,
                   int options);
};

bool move(const QString& source, const QString& destination);
bool removeFiles(const QStringList& files);
QString resolveExecutable(const QString& program);

}  // namespace FS
