/*
 * Unpacks a whole archive, one subfolder of it or a single entry, and holds what it writes to the
 * target folder. extractSubDir first looks for any file, then parses the archive on a thread with
 * its own working folder, where each name is mapped below the target and handed to EntryWriter.
 * EntryWriter makes parent folders through FolderMaker, writes the entry and records its path.
 * finishExtraction runs once parsing is over: it checks the recorded links and, after any failure,
 * removes the recorded paths. Paths exist in two forms, as the caller named the target and as
 * resolved on disk; pathOnDisk turns the first into the second.
 */
#include "core/archives/ArchiveExtraction.h"

#include "core/FileSystem.h"
#include "core/archives/ArchiveReader.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

// The info threshold keeps the debug line per extracted entry silent unless this category is
// switched on.
Q_LOGGING_CATEGORY(archiveEntriesLogC, "launcher.archives.entries", QtInfoMsg)

namespace VRKZip {

namespace {

bool isFolderPath(const QString& path)
{
    const QFileInfo info(path);
    // A link to a folder is no folder here, since isDir() follows links; it counts as an entry
    // that can be removed.
    return path.endsWith(QLatin1Char('/')) || (info.isDir() && !info.isSymLink());
}

bool somethingAt(const QString& path)
{
    return existsOnDisk(path);
}

}  // namespace

bool isBelowFolder(const QString& entryPath, const QString& subfolder)
{
    if (!entryPath.startsWith(subfolder))
        return false;
    // The match must end at a path step: "mods/a.jar" is below "mods", but "mods2/a.jar" is not.
    // An empty subfolder takes every entry.
    if (subfolder.isEmpty() || subfolder.endsWith(QLatin1Char('/')) || entryPath.size() == subfolder.size())
        return true;
    return entryPath.at(subfolder.size()) == QLatin1Char('/');
}

QString pathOnDisk(const QString& diskRoot, const QString& logicalRoot, const QString& logicalPath)
{
    // With disk root "/data/x" and logical root "/home/x", "/home/x/a/b" becomes "/data/x/a/b".
    // The slash test keeps "/home/xy" out of this branch.
    if (logicalPath.startsWith(logicalRoot)
        && (logicalPath.size() == logicalRoot.size() || logicalPath.at(logicalRoot.size()) == QLatin1Char('/')))
        return diskRoot + logicalPath.mid(logicalRoot.size());
    // Takes the paths the quick comparison cannot, such as those below a logical root of "/",
    // where the character after the root is not a slash.
    const QString relative = QDir(logicalRoot).relativeFilePath(logicalPath);
    QString path = relative.isEmpty() || relative == QLatin1String(".") ? diskRoot : diskRoot + QLatin1Char('/') + relative;
    // relativeFilePath() drops a trailing slash, yet that slash is what marks a folder entry later
    // on.
    if (logicalPath.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

bool isParentPath(const QString& parent, const QString& child)
{
    // The test of QUrl::isParentOf on two local paths, without building URLs.
    if (!child.startsWith(parent))
        return false;
    // A path is not its own parent: the child has to be longer. "/t" is accepted as the parent of
    // "/t/", though, which lets the root's own entry through in extractSubDir.
    if (parent.endsWith(QLatin1Char('/')))
        return child.size() > parent.size();
    return child.size() > parent.size() && child.at(parent.size()) == QLatin1Char('/');
}

namespace {

bool isRealFolder(const QByteArray& nativePath)
{
    struct stat status;
    // lstat() looks at the last step itself, so a link to a folder does not pass as one.
    return ::lstat(nativePath.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

bool FolderMaker::ensureRoot(const QString& root)
{
    const QString path = FS::withoutTrailingSlashes(root);
    if (m_known.contains(path))
        return true;
    const QByteArray native = QFile::encodeName(path);
    // Noted before mkpath(), because only a root that was missing may count as made here.
    const bool existed = existsOnDisk(path);
    if (!existed)
        QDir().mkpath(path);
    // Also catches a failed mkpath(), whose result is not looked at: the root is then still
    // missing.
    if (!isRealFolder(native))
        return false;
    m_known.insert(path);
    if (!existed)
        m_made.insert(path);
    return true;
}

bool FolderMaker::ensure(const QString& folder)
{
    const QString path = FS::withoutTrailingSlashes(folder);
    if (path.isEmpty() || path == QLatin1String("/") || m_known.contains(path))
        return true;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Goes up until it meets a known folder, then makes the missing ones on the way back. For
    // "/r/a/b" with "/r" known, "/r/a" is made first. A slash at position 0 leaves only "/", which
    // needs no call.
    if (slash > 0 && !ensure(path.left(slash)))
        return false;
    // The parent is a real folder now: mkdir cannot be led elsewhere by a link
    // at its last step, it fails on one.
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0777) == 0) {
        m_known.insert(path);
        m_made.insert(path);
        return true;
    }
    // mkdir() fails on a folder that is already there too, which is fine; a link, a file or a
    // missing folder is refused.
    if (!isRealFolder(native))
        return false;
    // Known but not made here, so files in it are still looked up on disk before they are written.
    m_known.insert(path);
    return true;
}

void FolderMaker::noteMade(const QString& folder)
{
    const QString path = FS::withoutTrailingSlashes(folder);
    m_known.insert(path);
    m_made.insert(path);
}

bool FolderMaker::madeHere(const QString& folder) const
{
    return m_made.contains(FS::withoutTrailingSlashes(folder));
}

void runWithOwnWorkingFolder(const std::function<void(bool canMove)>& work)
{
    std::thread worker([&work] {
        // CLONE_FS undone for this thread only: its working folder and umask
        // become its own copy. Sandboxes may forbid it; then it stays put.
        work(::unshare(CLONE_FS) == 0);
    });
    // Waiting here keeps the reference to work valid and makes its results visible to the caller
    // afterwards.
    worker.join();
}

bool enterFolder(const QString& folder)
{
    // O_NOFOLLOW refuses a link at the last step only; links further up are followed.
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0)
        return false;
    // Moves every thread that shares the working folder, so call it only where
    // runWithOwnWorkingFolder reported that the thread can move. The new working folder stays
    // after the handle is closed.
    const bool entered = ::fchdir(handle) == 0;
    ::close(handle);
    return entered;
}

QString writerPath(const QString& diskRoot, const QString& diskPath, bool inRoot)
{
    if (!inRoot || diskRoot.isEmpty() || diskRoot.endsWith(QLatin1Char('/')))
        return diskPath;
    // With root "/r", "/r/a/b" becomes "a/b". The root itself, "/r/" and "/rx/a" come back
    // unchanged, so the result is never empty for them.
    if (diskPath.size() <= diskRoot.size() + 1 || !diskPath.startsWith(diskRoot)
        || diskPath.at(diskRoot.size()) != QLatin1Char('/'))
        return diskPath;
    return diskPath.mid(diskRoot.size() + 1);
}

bool existsOnDisk(const QString& path)
{
    struct stat status;
    // A link whose target is missing still exists by this test, because lstat() does not follow
    // it.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

namespace {

// Removes the non-folder at relative below the folder open as rootFd, opening
// one folder at a time without following links.
void removeBelow(int rootFd, const QString& relative)
{
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // A ".." step could climb out of the root, so such a path is left alone.
    if (parts.isEmpty() || parts.contains(QLatin1String("..")))
        return;
    // A copy of the handle, because the loop closes each folder it leaves and the caller needs
    // rootFd for its next path.
    int folder = ::dup(rootFd);
    for (qsizetype i = 0; folder >= 0 && i + 1 < parts.size(); ++i) {
        if (parts[i] == QLatin1String("."))
            continue;
        // The step is opened relative to the folder already held, so a link put in place of a
        // folder makes it fail instead of leading elsewhere.
        const int next = ::openat(folder, QFile::encodeName(parts[i]).constData(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(folder);
        folder = next;
    }
    if (folder < 0)
        return;
    const QByteArray name = QFile::encodeName(parts.last());
    struct stat status;
    // Folders stay, even those the extraction made; a link is removed itself, not what it points
    // to.
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(status.st_mode))
        ::unlinkat(folder, name.constData(), 0);
    ::close(folder);
}

}  // namespace

void removeExtracted(const QString& root, const QStringList& paths)
{
    const QString cleanRoot = FS::withoutTrailingSlashes(root);
    // Opened without O_NOFOLLOW: the root may itself be reached through a link, only the steps
    // below it may not.
    const int rootFd = ::open(QFile::encodeName(cleanRoot).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const QString& path : paths) {
        // Paths that do not begin with the root, or all of them when it cannot be opened, are
        // removed by full name instead.
        if (rootFd >= 0 && path.startsWith(cleanRoot + QLatin1Char('/')))
            removeBelow(rootFd, path.mid(cleanRoot.size() + 1));
        else if (!isFolderPath(path))
            QFile::remove(path);
    }
    if (rootFd >= 0)
        ::close(rootFd);
}

std::expected<void, QString> checkExtractedLinks(const QString& root, const QStringList& paths)
{
    for (const QString& written : paths) {
        const QString path = FS::withoutTrailingSlashes(written);
        // Only links are judged here; a path that is no link passes whatever it is.
        if (QFileInfo(path).isSymLink() && !isStrictlyInside(root, path))
            return std::unexpected(QStringLiteral("File is outside root"));
    }
    return {};
}

EntryWriter::EntryWriter(QString diskRoot, QString subfolder, bool canMove, ExtractedPaths& paths,
                         std::function<bool()> cancelled, std::function<bool(qint64)> sizeLimit)
    : m_writer(makeDiskWriter()),
      m_diskRoot(std::move(diskRoot)),
      m_root(m_diskRoot),
      m_subfolder(std::move(subfolder)),
      m_canMove(canMove),
      m_paths(paths),
      m_cancelled(std::move(cancelled)),
      m_sizeLimit(std::move(sizeLimit))
{}

std::expected<void, QString> EntryWriter::write(ArchiveReader::File* file, QString targetFile, QString diskFile,
                                                QString parent, bool makeParent)
{
    if (!m_rootReady) {
        // Set before the attempt, so the root is prepared once, at the first entry. If that fails,
        // m_inRoot is not set and full paths go to the writer.
        m_rootReady = true;
        if (m_folders.ensureRoot(m_diskRoot) && m_canMove)
            m_inRoot = enterFolder(m_diskRoot);
    }
    // Only a folder is made at a name ending in "/"; anything else, a link
    // above all, is made and judged at the name without it.
    if (!file->isFolder() && diskFile.endsWith(QLatin1Char('/'))) {
        targetFile = FS::withoutTrailingSlashes(targetFile);
        diskFile = FS::withoutTrailingSlashes(diskFile);
        parent = QFileInfo(diskFile).path();
    }
    // "sub/" extracted from "sub/", "./", "a/../", "/": the root itself. A link
    // or file put there would replace it, and a link so placed resolves from
    // the root's parent.
    if (QDir::cleanPath(diskFile) == QDir::cleanPath(m_diskRoot)) {
        // The root is already there, so its own folder entry has nothing to write and is not
        // recorded.
        if (file->isFolder())
            return file->skip();
        return std::unexpected(QStringLiteral("%1 would replace the target folder itself").arg(file->filename()));
    }
    if (makeParent)
        m_folders.ensure(parent);

    // Nothing in a folder this extraction made was there before it.
    const bool existedBefore = !m_folders.madeHere(parent) && existsOnDisk(diskFile);
    const bool plain = file->isFile();
    // Inside the root the writer gets a path relative to the working folder, otherwise the full
    // one.
    if (auto written = file->writeFile(m_writer.get(), writerPath(m_diskRoot, diskFile, m_inRoot), m_root, false,
                                       m_subfolder, m_cancelled, m_sizeLimit);
        !written) {
        // Whatever libarchive had begun to write for this entry goes too.
        if (!existedBefore)
            removeExtracted(m_diskRoot, { diskFile });
        return written;
    }
    // Only a folder still ends in "/" at this point. Noting it as made spares its files the look
    // at the disk.
    if (!existedBefore && diskFile.endsWith(QLatin1Char('/')))
        m_folders.noteMade(diskFile);
    // Recorded in the caller's form of the path, since this list is what extractSubDir returns.
    m_paths.all.append(targetFile);
    if (!plain)
        m_paths.notPlain.append(targetFile);
    return {};
}

std::expected<void, QString> finishExtraction(std::expected<void, QString> result, const QString& target,
                                              const ExtractedPaths& paths)
{
    // Links are judged after the last entry, when whatever they lead through has been written.
    if (result)
        result = checkExtractedLinks(target, paths.notPlain);
    // Takes back the whole extraction, not just the entry that failed. Files that were there
    // before and have been overwritten are removed as well.
    if (!result)
        removeExtracted(target, paths.all);
    return result;
}

std::expected<QStringList, QString> extractSubDir(ArchiveReader* archive, const QString& subdir, const QString& target)
{
    const QUrl targetUrl = QUrl::fromLocalFile(target);
    const QString targetPath = targetUrl.toLocalFile();
    const QString diskRoot = resolvedPath(QFileInfo(target).absoluteFilePath());

    qDebug() << "Extracting subdir" << subdir << "from" << archive->archivePath() << "to" << target;
    // Only whether there is a file at all: the extraction reads every header
    // anyway, and a second whole pass doubles libarchive's cost per entry (its
    // time conversion looks at the time zone file again for each).
    bool anyFile = false;
    if (auto walked = archive->walkEntries([&anyFile](ArchiveReader::File* file) -> std::expected<bool, QString> {
            anyFile = file->isFile();
            // True ends the walk at the first file, so usually only a few headers are read here.
            if (anyFile)
                return true;
            if (auto skipped = file->skip(); !skipped)
                return std::unexpected(skipped.error());
            return false;
        });
        !walked)
        return std::unexpected(walked.error());
    // An archive that holds only folders is a success with an empty list, and nothing is made on
    // disk.
    if (!anyFile) {
        qDebug() << "Extracting empty archives seems odd...";
        return QStringList();
    }

    ExtractedPaths paths;
    std::expected<void, QString> result;
    runWithOwnWorkingFolder([&](bool canMove) {
        EntryWriter entries(diskRoot, subdir, canMove, paths);
        result = archive->parse([&](ArchiveReader::File* file) -> std::expected<void, QString> {
            const QString name = FS::removeInvalidPathChars(file->filename(), QLatin1Char('-'));
            // The subfolder is compared with the cleaned name, so subdir has to be given in that
            // form.
            if (!isBelowFolder(name, subdir))
                return file->skip();

            QString relative = QDir::fromNativeSeparators(name.mid(subdir.size()));
            if (relative.startsWith(QLatin1Char('/')))
                relative.remove(0, 1);

            QString folderPart;
            QString targetFile;
            if (relative.isEmpty()) {
                targetFile = target + QLatin1Char('/');
            } else {
                // With subdir "sub", "sub/a/b.txt" has become "a/b.txt" and splits into "a/" and
                // "b.txt". A folder entry such as "a/b/" is not split and gets the root as its
                // parent.
                if (relative.contains(QLatin1Char('/')) && !relative.endsWith(QLatin1Char('/'))) {
                    folderPart = relative.section(QLatin1Char('/'), 0, -2) + QLatin1Char('/');
                    relative = relative.section(QLatin1Char('/'), -1);
                }
                targetFile = FS::combinePath(targetPath, folderPart, relative);
                if (relative.endsWith(QLatin1Char('/')) && !targetFile.endsWith(QLatin1Char('/')))
                    targetFile += QLatin1Char('/');
            }

            // The comparison is on the caller's form of both paths. For the root's own entry it
            // holds because of the slash added above.
            if (!isParentPath(targetPath, targetFile))
                return std::unexpected(
                    QStringLiteral("Extracting %1 was cancelled, because it was effectively outside of the target path %2")
                        .arg(relative, target));

            const QString diskFile = pathOnDisk(diskRoot, targetPath, targetFile);
            const QString parent = folderPart.isEmpty() ? diskRoot : FS::combinePath(diskRoot, folderPart);
            // An error returned here ends the parse and becomes result, which finishExtraction
            // then cleans up after.
            if (auto written = entries.write(file, targetFile, diskFile, parent, !folderPart.isEmpty()); !written)
                return written;
            qCDebug(archiveEntriesLogC) << "Extracted file" << relative << "to" << targetFile;
            return {};
        });
    });
    // Runs after the worker thread has ended, so nothing is still writing below the target.
    if (auto finished = finishExtraction(result, target, paths); !finished)
        return std::unexpected(finished.error());
    return paths.all;
}

std::expected<QStringList, QString> extractDir(const QString& fileCompressed, const QString& dir)
{
    return extractDir(fileCompressed, QString(), dir);
}

std::expected<QStringList, QString> extractDir(const QString& fileCompressed, const QString& subdir, const QString& dir)
{
    // A lone end-of-central-directory record: a zip without entries.
    if (QFileInfo(fileCompressed).size() == 22)
        return QStringList();
    ArchiveReader archive(fileCompressed);
    return extractSubDir(&archive, subdir, dir);
}

std::expected<void, QString> extractFile(const QString& fileCompressed, const QString& file, const QString& target)
{
    // A zip without entries counts as success here too, with no file at the target.
    if (QFileInfo(fileCompressed).size() == 22)
        return {};
    ArchiveReader archive(fileCompressed);
    auto entry = archive.goToFile(file);
    if (!entry)
        return std::unexpected(entry.error());

    // The single entry is held to the folder of its target like any other.
    // The folder's links are resolved, a link at the target itself is replaced.
    const QFileInfo targetInfo(target);
    // Only the folder is resolved. Resolving the full path would follow a link at the target and
    // write to the file behind it.
    const QString folder = resolvedPath(targetInfo.absolutePath());
    const QString targetPath = folder + QLatin1Char('/') + targetInfo.fileName();
    // Asked before writing, so that a failed write removes only what it began itself and not a
    // file that was there before.
    const bool existedBefore = somethingAt(targetPath);
    auto writer = makeDiskWriter();
    auto written = (*entry)->writeFile(writer.get(), targetPath, QDir(folder), false);
    if (!written) {
        if (!existedBefore && !isFolderPath(targetPath))
            QFile::remove(targetPath);
        return written;
    }
    if (auto links = checkExtractedLinks(folder, {targetPath}); !links) {
        // The link has already taken the target's place, so it goes whether or not something stood
        // there before.
        QFile::remove(targetPath);
        return links;
    }
    return {};
}

}  // namespace VRKZip
