/*
 * Builds paths and reads, writes, deletes, trashes, copies and moves files on top of Qt,
 * std::filesystem and POSIX calls. Failures come back as values, such as false, an empty result or
 * a std::expected holding text. A copy walks its source and sends each entry through copyEntry(),
 * whose counters and failure list belong to the last run. move() falls back on such a copy and
 * deletePath() when a rename does not work. Removal takes a link as an entry of its own and does
 * not reach through it.
 */
#include "core/FileSystem.h"

#include "core/DataFile.h"
#include "core/DirListing.h"
#include "core/AtomicSave.h"
#include "core/CopyFileData.h"
#include "core/Sandbox.h"
#include "core/TrashPortal.h"

#include <QDebug>
#include <QFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace fs = std::filesystem;

namespace {

// Characters that never go into a path we create, besides control and
// non-printable ones.
const QString s_invalidChars = QStringLiteral("<>:\"|?*\r\n!");

fs::path toStd(const QString& path)
{
    return fs::path(path.toStdString());
}

QString fromStd(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

QString errorText(const std::error_code& ec)
{
    return QString::fromStdString(ec.message());
}

// A regular file, or with followLinks a link to one.
bool isPlainFile(const QString& path, bool followLinks)
{
    std::error_code ec;
    const fs::file_status status = followLinks ? fs::status(toStd(path), ec) : fs::symlink_status(toStd(path), ec);
    return !ec && fs::is_regular_file(status);
}

}  // namespace

namespace FS {

// ---------------------------------------------------------------------------
// Paths, names and folders

QString combinePath(const QString& path1, const QString& path2)
{
    // An empty side gives the other back uncleaned. Otherwise ".." is folded away on the text
    // alone, so the result can lie above the first path: "a/b" and "../c" give "a/c".
    // safeCombinePath() is the one that checks for this.
    if (path1.isEmpty())
        return path2;
    if (path2.isEmpty())
        return path1;
    return QDir::cleanPath(path1 + QLatin1Char('/') + path2);
}

QString combinePath(const QString& path1, const QString& path2, const QString& path3)
{
    return combinePath(combinePath(path1, path2), path3);
}

QString combinePath(const QString& path1, const QString& path2, const QString& path3, const QString& path4)
{
    return combinePath(combinePath(path1, path2, path3), path4);
}

// Replaces invalid characters, joins, then judges the joined text without touching the disk. With
// root "/srv/a", "x/../y" gives "/srv/a/y", while "../ab/x" becomes "/srv/ab/x" and is refused. An
// empty relative path gives the root itself.
std::expected<QString, QString> safeCombinePath(const QString& root, const QString& relative)
{
    const QString cleaned = removeInvalidPathChars(relative, QLatin1Char('-'));
    const QString joined = combinePath(root, cleaned);
    const auto outside = std::unexpected(QStringLiteral("Path is outside root"));

    if (root.isEmpty()) {
        // The root is the working folder: the joined path must stay relative and below it.
        const QString clean = QDir::cleanPath(joined);
        if (clean.isEmpty() || clean == QLatin1String("."))
            return joined;
        // With an empty root combinePath() has cleaned nothing, so "a/../../b" shows itself as
        // "../b" only here. A name such as "..a" passes, since only a whole ".." part climbs.
        if (QDir::isAbsolutePath(clean) || clean == QLatin1String("..") || clean.startsWith(QLatin1String("../")))
            return outside;
        return joined;
    }

    // Compare against the cleaned root, as the joined path is cleaned too.
    const QUrl rootUrl = QUrl::fromLocalFile(QDir::cleanPath(root));
    const QUrl joinedUrl = QUrl::fromLocalFile(QDir::cleanPath(joined));
    // isParentOf() respects the borders between path parts, so "/srv/ab" is not below "/srv/a".
    // Equality is asked separately because a URL is not its own parent.
    if (rootUrl == joinedUrl || rootUrl.isParentOf(joinedUrl))
        return joined;
    return outside;
}

QString relativeToWorkingDir(const QString& path)
{
    const QString base = QDir::currentPath();
    const QString absolute = QDir(path).absolutePath();
    if (absolute.startsWith(base))
        return QDir::current().relativeFilePath(absolute);
    return absolute;
}

QString absoluteParentDir(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

QString desktopDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString applicationsDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
}

bool ensureFolderPathExists(const QFileInfo& folder)
{
    if (folder.exists())
        return true;
    return QDir().mkpath(folder.filePath());
}

bool ensureFolderPathExists(const QString& folderPath)
{
    return ensureFolderPathExists(QFileInfo(folderPath));
}

bool ensureFilePathExists(const QString& filePath)
{
    return QDir().mkpath(QFileInfo(filePath).path());
}

QString removeInvalidChars(const QString& text, QChar replaceWith, const QString& extraChars)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        // A character outside the basic plane is judged whole, not by its halves.
        if (c.isHighSurrogate() && i + 1 < result.size() && result.at(i + 1).isLowSurrogate()) {
            if (!QChar::isPrint(QChar::surrogateToUcs4(c, result.at(i + 1)))) {
                result[i] = replaceWith;
                result[i + 1] = replaceWith;
            }
            // Steps over the low half; looked at alone it would count as non-printable and be
            // replaced, breaking a valid pair.
            ++i;
            continue;
        }
        if (c.unicode() < 0x20 || !c.isPrint() || s_invalidChars.contains(c) || extraChars.contains(c))
            result[i] = replaceWith;
    }
    return result;
}

QString removeInvalidPathChars(const QString& path, QChar replaceWith)
{
    return removeInvalidChars(path, replaceWith, QString());
}

QString removeInvalidFilenameChars(const QString& fileName, QChar replaceWith)
{
    return removeInvalidChars(fileName, replaceWith, QStringLiteral("\\/"));
}

QString uniqueDirName(const QString& wanted, const QStringList& roots)
{
    // The name has to be free in every root at once: with "Pack" taken in one and "Pack(1)" in
    // another, the answer is "Pack(2)". Nothing is created here, so the name is only known to be
    // free at the time of the check.
    const QString base = removeInvalidFilenameChars(wanted, QLatin1Char('-'));
    QString candidate = base;
    int counter = 0;
    for (;;) {
        bool taken = false;
        for (const QString& root : roots) {
            if (QFileInfo::exists(combinePath(root, candidate))) {
                taken = true;
                break;
            }
        }
        if (!taken)
            return candidate;
        ++counter;
        // The last name tried ends in "(9000)"; after that an empty string tells the caller that
        // none was found.
        if (counter >= 9001)
            return QString();
        candidate = base + QLatin1Char('(') + QString::number(counter) + QLatin1Char(')');
    }
}

// Keeps the path unless it ends in ".disabled" and the name without that ending is taken. Then
// "m/a.jar.disabled" gives the absolute path of "a.jar.duplicate" in the same folder, or
// "a.jar.duplicate2" and so on if that exists too. It only works out a name and renames nothing.
QString uniqueEnabledPath(const QString& path)
{
    static const QString disabledSuffix = QStringLiteral(".disabled");
    if (!path.endsWith(disabledSuffix))
        return path;
    const QString enabled = path.chopped(disabledSuffix.size());
    if (!QFile::exists(enabled))
        return path;

    const QFileInfo info(path);
    const QString stem = info.completeBaseName();
    const QString folder = info.absolutePath();
    QString candidate = combinePath(folder, stem + QStringLiteral(".duplicate"));
    for (int number = 2; QFileInfo::exists(candidate); ++number)
        candidate = combinePath(folder, stem + QStringLiteral(".duplicate") + QString::number(number));
    return candidate;
}

bool hasProblematicJavaPathChars(const QDir& folder)
{
    // In Java's jar: URLs "!/" divides the archive from the entry inside it, so a '!' in a folder
    // name can be misread. The absolute path is tested, so parent folders count too.
    return folder.absolutePath().contains(QLatin1Char('!'));
}

QString nearestExistingFolder(const QString& path)
{
    if (QFileInfo::exists(path))
        return path;
    QDir dir(path);
    if (!dir.makeAbsolute())
        return QString();
    // Cleaning folds the ".." away, so each step shortens the path: "/d/a/b" becomes "/d/a", then
    // "/d". Uncleaned, "/d/a/b/.." would still depend on the missing "b".
    while (!dir.exists() && !dir.isRoot())
        dir.setPath(QDir::cleanPath(dir.filePath(QStringLiteral(".."))));
    return dir.exists() ? dir.path() : QString();
}

QStringList namesBeside(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
    // The added dot keeps out the file itself and mere lookalikes: for "a.cfg", "a.cfg.bak"
    // matches while "a.cfg" and "a.cfg2" do not.
    const QByteArray prefix = QFile::encodeName(path.mid(slash + 1)) + '.';
    QStringList names;
    // Asked for every settings file an instance list loads: the entries are
    // read straight into a buffer on the stack. A QDir listing stats every
    // entry and compiles a pattern; opendir() takes and gives back 32 KiB of
    // heap, which trims the heap each time.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return names;
    alignas(dirent64) char buffer[16384];
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            if (std::strncmp(entry->d_name, prefix.constData(), size_t(prefix.size())) == 0)
                names.append(QFile::decodeName(entry->d_name));
        }
    }
    ::close(fd);
    return names;
}

// ---------------------------------------------------------------------------
// Reading and atomic writing

QByteArray readAtMost(QIODevice& device, qint64 limit)
{
    // Reads up to one byte beyond the limit, so a caller can tell "exactly full" from "too long":
    // with limit 10, a 25-byte file gives 11 bytes and a 10-byte file gives 10. A read error ends
    // the data early, just as the end of the file does.
    QByteArray bytes;
    const qint64 expected = device.isSequential() ? 0 : device.size() - device.pos();
    bytes.reserve(qsizetype(qBound<qint64>(0, expected + 1, limit + 1)));
    char chunk[65536];
    while (bytes.size() <= limit) {
        const qint64 got = device.read(chunk, qMin<qint64>(sizeof chunk, limit + 1 - bytes.size()));
        if (got <= 0)
            break;
        bytes.append(chunk, qsizetype(got));
    }
    return bytes;
}

// Returns the last `maxBytes` bytes of a regular file, or nothing when a check fails. With 250
// bytes and a maximum of 100, reading starts at offset 150. A non-empty `within` demands that the
// file lies below that folder once links are resolved.
QByteArray readRegularFileTail(const QString& path, qint64 maxBytes, const QString& within)
{
    QString target = path;
    if (!within.isEmpty()) {
        const QString root = QFileInfo(within).canonicalFilePath();
        target = QFileInfo(path).canonicalFilePath();
        // canonicalFilePath() is empty for a path that does not exist. The added slash stops
        // "/logs2/x" from passing as part of "/logs".
        if (root.isEmpty() || target.isEmpty() || !target.startsWith(root + QLatin1Char('/')))
            return {};
    }
    // Non-blocking, so a FIFO opens at once and is then refused; the checked
    // path is opened without following a last link swapped in since.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (within.isEmpty() ? 0 : O_NOFOLLOW);
    const int fd = ::open(QFile::encodeName(target).constData(), flags);
    if (fd < 0)
        return {};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || maxBytes <= 0) {
        ::close(fd);
        return {};
    }
    QFile file;
    // Once this succeeds the QFile owns the descriptor and closes it on every return; only a
    // failed open leaves it to be closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    if (info.st_size > maxBytes && !file.seek(info.st_size - maxBytes))
        return {};
    QByteArray bytes = readAtMost(file, maxBytes);
    // If the file grew after fstat(), readAtMost() can hand over one byte more than `maxBytes`.
    bytes.truncate(qsizetype(maxBytes));
    return bytes;
}

PathKind pathKind(const QString& path)
{
    struct stat info {};
    // stat() follows links, so a link to a folder is a Folder and a dangling link is Missing. So
    // is a path that cannot be examined, for lack of access for example.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return PathKind::Missing;
    if (S_ISREG(info.st_mode))
        return PathKind::RegularFile;
    return S_ISDIR(info.st_mode) ? PathKind::Folder : PathKind::Other;
}

std::expected<QByteArray, QString> read(const QString& path, qint64 maxBytes)
{
    auto data = readDataFile(path, maxBytes);
    if (!data)
        return std::unexpected(data.error().message);
    return std::move(*data);
}

std::expected<void, QString> makePath(const QDir& folder)
{
    if (QDir().mkpath(folder.absolutePath()))
        return {};
    return std::unexpected(QStringLiteral("Unable to create folder ") + folder.dirName() + QStringLiteral(" (") +
                           folder.absolutePath() + QLatin1Char(')'));
}

std::expected<void, QString> write(const QString& path, const QByteArray& data)
{
    if (auto made = makePath(QFileInfo(path).dir()); !made)
        return made;
    return saveFile(path, data);
}

std::expected<void, QString> appendSafe(const QString& path, const QByteArray& data)
{
    if (auto made = makePath(QFileInfo(path).dir()); !made)
        return made;
    QByteArray content = read(path).value_or(QByteArray());
    content.append(data);
    return saveFile(path, content);
}

// Writes at the end in place, without reading or rewriting what is there, unlike appendSafe(). A
// write that fails midway can therefore leave part of `data` in the file.
std::expected<void, QString> append(const QString& path, const QByteArray& data)
{
    if (auto made = makePath(QFileInfo(path).dir()); !made)
        return made;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return std::unexpected(QStringLiteral("Couldn't open ") + path + QStringLiteral(" for writing: ") +
                               file.errorString());
    if (file.write(data) != data.size())
        return std::unexpected(QStringLiteral("Error writing data to ") + path + QStringLiteral(": ") +
                               file.errorString());
    // Report a failure of the final flush rather than losing it in the destructor.
    if (!file.flush())
        return std::unexpected(QStringLiteral("Error writing data to ") + path + QStringLiteral(": ") +
                               file.errorString());
    return {};
}

bool updateTimestamp(const QString& path)
{
    // A null time sets both the access and the modification time to now. The file has to exist, as
    // utime() creates none.
    return ::utime(path.toLocal8Bit().constData(), nullptr) == 0;
}

quint64 hardLinkCount(const QString& path)
{
    std::error_code ec;
    const auto count = fs::hard_link_count(toStd(path), ec);
    if (ec) {
        qWarning() << "Failed to count hard links for" << path << ":" << errorText(ec);
        return 0;
    }
    return count;
}

// ---------------------------------------------------------------------------
// Deleting, clearing and trashing

QString withoutTrailingSlashes(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// A path that does not exist counts as deleted, since remove_all() reports no error for it. Links
// inside the tree are removed, not followed. After a failure part of the tree may already be gone.
bool deletePath(const QString& path)
{
    std::error_code ec;
    // "link/" would be taken for the folder the link leads to, and emptied.
    fs::remove_all(toStd(withoutTrailingSlashes(path)), ec);
    if (ec) {
        qWarning() << "Failed to remove files:" << errorText(ec);
        return false;
    }
    return true;
}

// Empties a folder but keeps the folder itself, whereas a link to a folder is removed as a link. A
// missing path counts as cleared, and a plain file is refused and left alone.
bool clearFolder(const QString& givenPath)
{
    const QString folderPath = withoutTrailingSlashes(givenPath);
    const QFileInfo info(folderPath);
    if (!info.exists())
        return true;
    if (!info.isDir()) {
        qWarning() << "Attempted to delete contents of non-directory path:" << folderPath;
        return false;
    }

    std::error_code ec;
    if (info.isSymLink()) {
        // A link to a folder elsewhere goes, not what it points to.
        fs::remove(toStd(folderPath), ec);
        if (ec) {
            qWarning() << "Could not delete directory entry" << QDir(folderPath) << ":" << errorText(ec);
            return false;
        }
        return true;
    }

    // List first, then remove, so removals do not disturb the listing.
    std::vector<fs::path> entries;
    fs::directory_iterator it(toStd(folderPath), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec))
        entries.push_back(it->path());
    if (ec) {
        qWarning() << "Could not list the contents of" << folderPath << ":" << errorText(ec);
        return false;
    }

    bool ok = true;
    // An entry that cannot be removed does not stop the others. Each remove_all() sets `ec`
    // afresh, so one failure is not carried over to the next entry.
    for (const auto& entry : entries) {
        fs::remove_all(entry, ec);
        if (ec) {
            qWarning() << "Could not delete directory entry" << QDir(fromStd(entry)) << ":" << errorText(ec);
            ok = false;
        }
    }
    return ok;
}

namespace {

// Lays one tree over another. Links are recreated as links, so nothing from
// outside the override folder is ever read; an existing entry of the same name
// that is not a folder is replaced.
bool copyOverride(const fs::path& from, const fs::path& to, std::error_code& ec)
{
    // Clears the way for a new entry: true when the target is missing, is a real folder, or was
    // something else and has been removed. symlink_status() looks at the link itself, so a link to
    // a folder counts as a non-folder and goes.
    auto replaceNonFolder = [&](const fs::path& target) {
        const auto status = fs::symlink_status(target, ec);
        if (ec) {
            if (ec == std::errc::no_such_file_or_directory) {
                ec.clear();
                return true;
            }
            return false;
        }
        if (fs::exists(status) && !fs::is_directory(status))
            fs::remove(target, ec);
        return !ec;
    };

    fs::recursive_directory_iterator it(from, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path source = it->path();
        const fs::path target = to / source.lexically_relative(from);
        const auto status = it->symlink_status(ec);
        if (ec)
            return false;
        if (fs::is_symlink(status)) {
            // copy_symlink() does not overwrite, so an old file or link has to go first. A real
            // folder is left standing, and the copy then fails.
            if (!replaceNonFolder(target))
                return false;
            fs::copy_symlink(source, target, ec);
        } else if (fs::is_directory(status)) {
            const auto targetStatus = fs::symlink_status(target, ec);
            ec.clear();
            // An existing real folder is kept together with its other files, which makes this a
            // merge. A link to a folder is swapped for a real folder, so the entries below are not
            // written through it.
            if (!fs::is_directory(targetStatus)) {
                if (!replaceNonFolder(target))
                    return false;
                fs::create_directory(target, ec);
            }
        } else if (fs::is_regular_file(status)) {
            // Without this, copy_file() would follow a link at the target and overwrite the file
            // it leads to.
            if (!replaceNonFolder(target))
                return false;
            fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
        } else {
            ec = std::make_error_code(std::errc::not_supported);
        }
        if (ec)
            return false;
    }
    return !ec;
}

}  // namespace

bool overrideFolder(const QString& targetFolder, const QString& overrideFolder)
{
    if (!ensureFolderPathExists(targetFolder))
        return false;

    std::error_code ec;
    // The override folder itself may be a link; only links inside it stay links.
    const fs::path from = fs::canonical(toStd(overrideFolder), ec);
    if (!ec)
        copyOverride(from, toStd(targetFolder), ec);
    // copyOverride() returns false only with `ec` set, so this one test covers a missing override
    // folder and a failed copy alike. What was laid down before a failure stays in the target.
    if (ec) {
        qCritical() << QStringLiteral("Failed to apply override from %1 to %2").arg(overrideFolder, targetFolder);
        qCritical() << "Reason:" << errorText(ec);
        return false;
    }
    return true;
}

namespace {

bool makeTrashFolder(const QString& trash)
{
    if (!QDir().mkpath(trash + QStringLiteral("/files")) || !QDir().mkpath(trash + QStringLiteral("/info")))
        return false;
    // The trash is made private to its owner. Where the permissions cannot be set, a folder that
    // is writable is enough.
    return QFile::setPermissions(trash, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) ||
           QFileInfo(trash).isWritable();
}

// Qt 6.4's QFile::moveToTrash never returns when it cannot set up a trash
// folder: it keeps trying names in a folder that is not there. So the folders
// it looks for are made first (the home trash, and on another volume that
// volume's ".Trash-<uid>"), and Qt is not asked when none can be had.
bool trashFolderReady(const QString& path)
{
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const bool homeTrash = !home.isEmpty() && makeTrashFolder(home + QStringLiteral("/Trash"));
    const QStorageInfo volume(QFileInfo(path).absolutePath());
    if (volume.isValid() && volume.rootPath() != QStorageInfo(QDir::homePath()).rootPath()) {
        const QString volumeTrash = QDir(volume.rootPath()).filePath(QStringLiteral(".Trash-%1").arg(::getuid()));
        // The volume's own folder is tried even when the home trash is ready; either one is enough
        // for a yes.
        return makeTrashFolder(volumeTrash) || homeTrash;
    }
    return homeTrash;
}

}  // namespace

bool trash(const QString& path, QString* pathInTrash)
{
    // The application installs a portal only inside the sandbox; tests install fakes.
    if (isFlatpak() || TrashPortal::installed())
        return trashThroughPortal(path, pathInTrash);
    if (!trashFolderReady(path)) {
        qWarning() << "No trash folder can be made for" << path;
        return false;
    }
    return QFile::moveToTrash(path, pathInTrash);
}

// ---------------------------------------------------------------------------
// Copying and moving

copy::copy(const QString& source, const QString& destination, QObject* parent) : QObject(parent)
{
    sourceRoot.setPath(source);
    destinationRoot.setPath(destination);
}

bool copy::operator()(const QString& offset, bool dryRun)
{
    copiedCount = 0;
    failedPaths.clear();
    firstFailedPath.clear();
    firstFailedErrno = 0;
    stopped = false;

    const QString source = combinePath(sourceRoot.absolutePath(), offset);
    const QString destination = combinePath(destinationRoot.absolutePath(), offset);

    auto options = fs::copy_options::none;
    if (replaceExisting)
        options |= fs::copy_options::overwrite_existing;
    if (!followLinks)
        options |= fs::copy_options::copy_symlinks;

    DirListing::IteratorFlags flags = DirListing::IteratorFlag::Recursive | DirListing::IteratorFlag::IncludeHidden |
                                      DirListing::IteratorFlag::ResolveSymlinks;
    if (!includeFolders)
        flags |= DirListing::IteratorFlag::FilesOnly;

    // A failed entry does not end the run: the rest is still copied and failedPaths gathers each
    // failure. A stop returns false as well, and `stopped` tells the two apart.
    bool ok = true;
    const QDir sourceDir(source);
    for (const QFileInfo& entry : DirListing(source, flags)) {
        if (stopRequested && stopRequested()) {
            stopped = true;
            return false;
        }
        const QString absolute = entry.absoluteFilePath();
        if (!copyEntry(absolute, sourceDir.relativeFilePath(absolute), destination, dryRun, int(options)))
            ok = false;
    }

    std::error_code ec;
    // A source that is no folder is handled as one entry with an empty relative path, which
    // combinePath() turns into the destination itself: "/a/x.txt" to "/b/y.txt" writes "/b/y.txt",
    // not something below it. In a real run a missing source fails here and is recorded.
    if (!fs::is_directory(fs::status(toStd(source), ec))) {
        if (stopRequested && stopRequested()) {
            stopped = true;
            return false;
        }
        if (!copyEntry(source, QString(), destination, dryRun, int(options)))
            ok = false;
    }
    return ok;
}

bool copy::copyEntry(const QString& source, const QString& relative, const QString& destinationBase, bool dryRun,
                     int options)
{
    // `whitelist` turns the filter round: when false, matching paths are left out; when true, only
    // matching paths are copied. A skipped entry returns true and is neither counted nor
    // announced.
    if (filter && filter(relative) != whitelist)
        return true;

    const QString destination = combinePath(destinationBase, relative);
    std::error_code ec;
    if (!dryRun) {
        const QFileInfo info(source);
        if (info.isDir() && !info.isSymLink()) {
            ensureFolderPathExists(destination);
        } else {
            // A parent that cannot be made (no room for it) is the cause, not
            // the missing folder the copy would then report.
            errno = 0;
            // With errno set to 0 beforehand, an older error is not blamed; EIO fills in when
            // making the folder fails without setting it.
            if (!ensureFilePathExists(destination))
                ec = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
            else if (isPlainFile(source, followLinks))
                // std::filesystem words a short write (a full disk) as an I/O error.
                ec = std::error_code(copyFileData(source, destination, replaceExisting), std::generic_category());
            else
                fs::copy(toStd(source), toStd(destination), static_cast<fs::copy_options>(options), ec);
        }
    }

    if (ec) {
        qWarning() << "Failed to copy files:" << errorText(ec);
        qDebug() << "Source file:" << source;
        qDebug() << "Destination file:" << destination;
        failedPaths.append(destination);
        if (firstFailedPath.isEmpty()) {
            firstFailedPath = destination;
            firstFailedErrno = ec.value();
        }
        emit copyFailed(relative);
        return false;
    }
    // Reached in a dry run too, so copiedCount and fileCopied then tell what a real run would
    // attempt.
    ++copiedCount;
    emit fileCopied(relative);
    return true;
}

QString copy::failureText(const QString& shownRoot) const
{
    if (firstFailedPath.isEmpty())
        return {};
    const QString root = destinationRoot.absolutePath();
    // Moves the failed path under the root to be shown: "/tmp/st/m/a.jar" with root "/tmp/st" and
    // `shownRoot` "/home/p" reads "/home/p/m/a.jar". A single-file copy fails at the root itself,
    // where the relative path is "." and is dropped.
    const QString relative = QDir(root).relativeFilePath(firstFailedPath);
    const QString shown = combinePath(shownRoot.isEmpty() ? root : shownRoot, relative == QLatin1String(".") ? QString() : relative);
    if (isDiskFull(firstFailedErrno))
        return diskFullText(shown + QStringLiteral(" could not be copied"), firstFailedErrno);
    return shown + QStringLiteral(" could not be copied: ") + errorText(std::error_code(firstFailedErrno, std::generic_category()));
}

// Tries a rename, which does not work across file systems, and otherwise copies the source and
// then deletes it. False after a complete copy means that the source could not be fully deleted;
// the copy then stays.
bool move(const QString& source, const QString& destination)
{
    ensureFilePathExists(destination);

    std::error_code renameError;
    fs::rename(toStd(source), toStd(destination), renameError);
    if (!renameError)
        return true;

    std::error_code statusError;
    // Has to be asked before the copy creates the destination. It decides whether the clean-up
    // removes the destination whole or just the entries that were copied.
    const bool destinationExisted = fs::exists(fs::symlink_status(toStd(destination), statusError));
    copy copier(source, destination);
    QStringList copied;
    QObject::connect(&copier, &copy::fileCopied, [&](const QString& relative) { copied.append(relative); });
    if (copier()) {
        if (deletePath(source))
            return true;
        qDebug() << "Deletion of" << source << "failed!";
    } else {
        qDebug() << "Copy of" << source << "to" << destination << "failed!";
        // The source stays whole; what was copied of it goes again.
        if (!destinationExisted) {
            deletePath(destination);
        } else {
            // Newest first, so that files can go before the folder made for them. A folder is
            // removed only when empty, which spares other files in it.
            for (auto it = copied.crbegin(); it != copied.crend(); ++it) {
                const fs::path path = toStd(combinePath(destination, *it));
                std::error_code removeError;
                if (!fs::is_directory(fs::symlink_status(path, removeError)) || fs::is_empty(path, removeError))
                    fs::remove(path, removeError);
            }
        }
    }
    qDebug() << "Move of" << source << "to" << destination << "failed!";
    qWarning() << "Failed to move file:" << errorText(renameError) << renameError.value();
    return false;
}

bool removeFiles(const QStringList& files)
{
    // Stops at the first file that cannot be removed; the ones before it are gone by then. An
    // empty list gives true.
    for (const QString& file : files) {
        if (!QFile::remove(file))
            return false;
    }
    return true;
}

QString resolveExecutable(const QString& program)
{
    if (program.isEmpty())
        return QString();
    QString path = program;
    // A bare name is looked up in PATH, while anything with a slash is taken as a path, a relative
    // one from the working folder. A name that is not found comes back empty and drops out at the
    // exists() test.
    if (!path.contains(QLatin1Char('/')))
        path = QStandardPaths::findExecutable(path);
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    return info.isExecutable() ? info.absoluteFilePath() : QString();
}

}  // namespace FS
