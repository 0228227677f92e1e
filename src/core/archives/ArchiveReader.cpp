#include "core/archives/ArchiveReader.h"

#include "core/AtomicSave.h"
#include "core/FileSystem.h"
#include "core/archives/ArchiveExtraction.h"

#include <QDebug>
#include <QFileInfo>
#include <QUrl>

#include <archive.h>
#include <archive_entry.h>

#include <filesystem>

namespace VRKZip {

namespace {

QString entryText(const char* utf8, const char* raw)
{
    QString text = utf8 ? QString::fromUtf8(utf8) : QString();
    if (text.isEmpty() && raw)
        text = QString::fromLocal8Bit(raw);
    return text;
}

QString entryPath(archive_entry* entry)
{
    return entryText(archive_entry_pathname_utf8(entry), archive_entry_pathname(entry));
}

QString entrySymlink(archive_entry* entry)
{
    return entryText(archive_entry_symlink_utf8(entry), archive_entry_symlink(entry));
}

QString entryHardlink(archive_entry* entry)
{
    return entryText(archive_entry_hardlink_utf8(entry), archive_entry_hardlink(entry));
}

QString errorText(archive* handle)
{
    const char* text = handle ? archive_error_string(handle) : nullptr;
    return text ? QString::fromUtf8(text) : QString();
}

// Why writing an entry to disk failed: a full disk is said as such, with the
// entry's name; anything else keeps what the step and the writer say.
QString diskWriteFailure(archive* out, const QString& name, const QString& step)
{
    // The step's own words lead; a full disk is named as the cause after them.
    const int errnum = archive_errno(out);
    if (FS::isDiskFull(errnum))
        return step + QStringLiteral(": ") + FS::diskFullText(name + QStringLiteral(" could not be written"), errnum);
    return step + QStringLiteral(": ") + errorText(out);
}

// The path as the kernel would resolve it: every link met on the way is
// followed (a missing tail is kept as written), and ".." steps back from where
// the links actually led, not from the text.
// Resolves the parts in pending one after another, starting at current (a
// path already resolved, "" for the file system's root), and counts the links
// followed in hops. False on a link loop or a link that cannot be read.
bool resolveParts(QString& current, QStringList pending, int& hops)
{
    while (!pending.isEmpty()) {
        const QString part = pending.takeFirst();
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            current.truncate(qMax(0, current.lastIndexOf(QLatin1Char('/'))));
            continue;
        }
        const QString next = current + QLatin1Char('/') + part;
        if (!QFileInfo(next).isSymLink()) {
            current = next;
            continue;
        }
        if (++hops > 40)
            return false;
        std::error_code error;
        const auto target = std::filesystem::read_symlink(next.toStdString(), error);
        if (error)
            return false;
        const QString targetText = QString::fromStdString(target.string());
        if (targetText.startsWith(QLatin1Char('/')))
            current.clear();
        pending = targetText.split(QLatin1Char('/'), Qt::SkipEmptyParts) + pending;
    }
    return true;
}

// The same from a start; empty on a link loop.
QString physicalPathFrom(QString current, QStringList pending)
{
    int hops = 0;
    if (!resolveParts(current, std::move(pending), hops))
        return {};
    return current.isEmpty() ? QStringLiteral("/") : current;
}

QString physicalPathOf(const QString& absolutePath)
{
    return physicalPathFrom(QString(), absolutePath.split(QLatin1Char('/'), Qt::SkipEmptyParts));
}

}  // namespace

QString resolvedPath(const QString& absolutePath)
{
    return physicalPathOf(absolutePath);
}

bool isStrictlyInside(const QString& root, const QString& path)
{
    return InsideCheck(root).contains(path);
}

InsideCheck::InsideCheck(const QString& root)
    : m_root(root), m_rootUrl(QUrl::fromLocalFile(root)), m_physicalRoot(physicalPathOf(root))
{
    if (!m_physicalRoot.isEmpty())
        m_physicalRootUrl = QUrl::fromLocalFile(m_physicalRoot);
}

bool InsideCheck::contains(const QString& path) const
{
    return judge(path, nullptr);
}

bool InsideCheck::contains(const QString& path, FolderCache& folders) const
{
    return judge(path, &folders);
}

bool InsideCheck::judge(const QString& path, FolderCache* folders) const
{
    if (m_physicalRoot.isEmpty() || !m_rootUrl.isParentOf(QUrl::fromLocalFile(QDir::cleanPath(path))))
        return false;
    // The walk over the root's own parts would end where the root resolves
    // to; the parts written after it go on from there.
    QString physical;
    const bool below = path.startsWith(m_root) &&
                       (m_root.endsWith(QLatin1Char('/')) || path.size() == m_root.size() ||
                        path.at(m_root.size()) == QLatin1Char('/'));
    const QString start = m_physicalRoot == QLatin1String("/") ? QString() : m_physicalRoot;
    QStringList parts = below ? path.mid(m_root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts) : QStringList();
    if (below && folders && parts.size() > 1) {
        // The walk over the folder's parts ends in the same place, after the
        // same links, for every path in it; the last part goes on from there.
        const QString leaf = parts.takeLast();
        const QString key = parts.join(QLatin1Char('/'));
        auto folder = folders->find(key);
        if (folder == folders->end()) {
            ResolvedFolder resolved{ false, start, 0 };
            resolved.resolved = resolveParts(resolved.current, parts, resolved.hops);
            folder = folders->insert(key, resolved);
        }
        QString current = folder->current;
        int hops = folder->hops;
        if (folder->resolved && resolveParts(current, { leaf }, hops))
            physical = current.isEmpty() ? QStringLiteral("/") : current;
    } else if (below) {
        physical = physicalPathFrom(start, parts);
    } else {
        physical = physicalPathOf(path);
    }
    if (physical.isEmpty())
        return false;
    return m_physicalRootUrl.isParentOf(QUrl::fromLocalFile(physical));
}

// ---- File

ArchiveReader::File::File() : m_archive(archive_read_new()) {}

ArchiveReader::File::~File()
{
    if (m_archive)
        archive_read_free(m_archive);
}

QString ArchiveReader::File::filename()
{
    return entryPath(m_entry);
}

QString ArchiveReader::File::symlinkTarget()
{
    return entrySymlink(m_entry);
}

QString ArchiveReader::File::hardlinkTarget()
{
    return entryHardlink(m_entry);
}

int64_t ArchiveReader::File::size()
{
    return archive_entry_size(m_entry);
}

bool ArchiveReader::File::sizeDeclared()
{
    return archive_entry_size_is_set(m_entry) != 0;
}

bool ArchiveReader::File::isFile()
{
    return (archive_entry_filetype(m_entry) & 0xF000) == 0x8000;
}

bool ArchiveReader::File::isFolder()
{
    return archive_entry_filetype(m_entry) == AE_IFDIR;
}

QDateTime ArchiveReader::File::dateTime()
{
    QDateTime time = QDateTime::fromSecsSinceEpoch(archive_entry_mtime(m_entry));
    return time.addMSecs(static_cast<qint64>(archive_entry_mtime_nsec(m_entry) / 1000000.0));
}

std::expected<QByteArray, QString> ArchiveReader::File::readAll()
{
    QByteArray data;
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    int result;
    while ((result = archive_read_data_block(m_archive, &block, &size, &offset)) == ARCHIVE_OK)
        data.append(static_cast<const char*>(block), static_cast<qsizetype>(size));
    if (result != ARCHIVE_EOF)
        return std::unexpected(QStringLiteral("Could not read data block: %1").arg(errorText(m_archive)));
    return data;
}

std::expected<void, QString> ArchiveReader::File::skip()
{
    if (archive_read_data_skip(m_archive) < 0)
        return std::unexpected(QStringLiteral("Could not skip entry: %1").arg(errorText(m_archive)));
    return {};
}

int ArchiveReader::File::readNextHeader()
{
    return archive_read_next_header(m_archive, &m_entry);
}

const char* ArchiveReader::File::errorString()
{
    return archive_error_string(m_archive);
}

std::expected<void, QString> ArchiveReader::File::writeFile(archive* out, const QString& targetFileName, bool notBlock)
{
    return writeFile(out, targetFileName, std::nullopt, notBlock);
}

namespace {

// What an entry that is neither a file, a folder nor a link is; empty for those.
QString specialKind(archive_entry* entry)
{
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
    case AE_IFDIR:
    case AE_IFLNK:
        return {};
    case AE_IFIFO:
        return QStringLiteral("FIFO");
    case AE_IFCHR:
        return QStringLiteral("character device");
    case AE_IFBLK:
        return QStringLiteral("block device");
    case AE_IFSOCK:
        return QStringLiteral("socket");
    default:
        // Hard links carry the type of what they name, or none at all.
        return archive_entry_hardlink(entry) ? QString() : QStringLiteral("special file");
    }
}

// Where an entry written under its own name lands below root: a leading "/"
// does not lead out of it, as in every extraction of this layer.
QString pathBelowRoot(const QDir& root, QString name)
{
    while (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    return name.isEmpty() ? root.path() : root.filePath(name);
}

QString damagedEntry(const QString& name, qint64 declared)
{
    return QStringLiteral("The archive is damaged: %1 does not inflate to the %2 bytes it declares").arg(name).arg(declared);
}

}  // namespace

std::expected<void, QString> ArchiveReader::File::writeFile(archive* out, const QString& targetFileName,
                                                            std::optional<QDir> root, bool notBlock,
                                                            const QString& subfolder,
                                                            const std::function<bool()>& cancelled,
                                                            const std::function<bool(qint64)>& sizeLimit)
{
    if (root) {
        // A FIFO or device left in an instance blocks or worse whatever opens it later.
        if (const QString kind = specialKind(m_entry); !kind.isEmpty())
            return std::unexpected(
                QStringLiteral("%1 is a %2; only files, folders and links are extracted").arg(filename(), kind));
    }

    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> copy(nullptr, &archive_entry_free);
    archive_entry* entry = m_entry;
    // A link named "sub/" is created as "sub", so it is judged there too.
    const bool isLink = archive_entry_symlink(m_entry) || archive_entry_symlink_utf8(m_entry);
    QString pathName = targetFileName;
    if (root && pathName.isEmpty())
        pathName = pathBelowRoot(*root, entryPath(m_entry));
    if (root && isLink)
        pathName = FS::withoutTrailingSlashes(pathName);
    if (!pathName.isEmpty()) {
        copy.reset(archive_entry_clone(m_entry));
        entry = copy.get();
        archive_entry_set_pathname_utf8(entry, pathName.toUtf8().constData());

        if (root) {
            QString hardlink = entryHardlink(entry);
            if (!hardlink.isEmpty() && !subfolder.isEmpty()) {
                // The linked entry is not extracted at all when outside subfolder.
                if (!isBelowFolder(hardlink, subfolder))
                    return std::unexpected(QStringLiteral("File is outside root"));
                hardlink = QDir::fromNativeSeparators(hardlink.mid(subfolder.size()));
                if (hardlink.startsWith(QLatin1Char('/')))
                    hardlink.remove(0, 1);
                if (hardlink.isEmpty())
                    return std::unexpected(QStringLiteral("File is outside root"));
            }
            if (!hardlink.isEmpty() && QDir::isRelativePath(hardlink))
                archive_entry_set_hardlink_utf8(entry, QDir::cleanPath(root->filePath(hardlink)).toUtf8().constData());
        }
    }

    if (root) {
        const QString path = entryPath(entry);
        const QString symlink = entrySymlink(entry);
        const QString hardlink = entryHardlink(entry);
        const QString rootPath = QDir::cleanPath(root->absolutePath());
        const QString fullPath = root->absoluteFilePath(path);
        // Every entry, a plain file too, lands strictly below the root. Links
        // already on disk on the way are refused by the disk writer itself.
        if (QDir::cleanPath(fullPath) == rootPath && isFolder())
            return skip();
        if (!isParentPath(rootPath, QDir::cleanPath(fullPath)))
            return std::unexpected(QStringLiteral("File is outside root"));
        if (!symlink.isEmpty() || !hardlink.isEmpty()) {
            QString target = symlink.isEmpty() ? hardlink : symlink;
            if (QDir::isRelativePath(target))
                target = symlink.isEmpty() ? root->filePath(target) : QFileInfo(fullPath).dir().filePath(target);
            if (!isStrictlyInside(rootPath, target))
                return std::unexpected(QStringLiteral("File is outside root"));
        }
    }

    if (archive_write_header(out, entry) < 0)
        return std::unexpected(diskWriteFailure(out, filename(), QStringLiteral("Failed to write header")));

    // A truncated or corrupt entry fails the write; libarchive reports a bad
    // checksum as a warning, which must not count as a written file. A plain
    // file is read even when it declares no bytes, and must yield exactly the
    // size its header declares: a lying directory is a damaged archive, and
    // the declared sizes are what the extraction bounds are judged by.
    const bool plainFile = archive_entry_filetype(m_entry) == AE_IFREG && !archive_entry_hardlink(m_entry);
    const bool sizeDeclared = plainFile && archive_entry_size_is_set(m_entry);
    const la_int64_t declared = sizeDeclared ? archive_entry_size(m_entry) : -1;
    if (archive_entry_size(m_entry) > 0 || plainFile) {
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        la_int64_t inflated = 0;
        while (true) {
            if (cancelled && cancelled())
                return std::unexpected(QStringLiteral("Cancelled"));
            const int read = archive_read_data_block(m_archive, &block, &size, &offset);
            if (read == ARCHIVE_EOF)
                break;
            if (read != ARCHIVE_OK) {
                qCritical() << "Failed reading data block:" << errorText(m_archive);
                return std::unexpected(QStringLiteral("Failed reading data block: %1").arg(errorText(m_archive)));
            }
            inflated = qMax<la_int64_t>(inflated, offset + la_int64_t(size));
            if (sizeDeclared && inflated > declared)
                return std::unexpected(damagedEntry(filename(), declared));
            if (sizeLimit && !sizeLimit(la_int64_t(size)))
                return std::unexpected(QStringLiteral("%1 inflates past the size the archive may unpack to").arg(filename()));
            const auto written = notBlock ? archive_write_data(out, block, size)
                                          : archive_write_data_block(out, block, size, offset);
            if (static_cast<int32_t>(written) < 0 || (notBlock && static_cast<size_t>(written) != size)) {
                qCritical() << "Failed writing data block:" << errorText(out);
                return std::unexpected(diskWriteFailure(out, filename(), QStringLiteral("Failed writing data block")));
            }
        }
        if (sizeDeclared && inflated != declared)
            return std::unexpected(damagedEntry(filename(), declared));
    }

    const int finished = archive_write_finish_entry(out);
    if (finished < 0) {
        qCritical() << "Failed to finish writing entry:" << errorText(out);
        if (finished < ARCHIVE_WARN)
            return std::unexpected(diskWriteFailure(out, filename(), QStringLiteral("Failed to finish writing entry")));
    }
    return {};
}

// ---- ArchiveReader

ArchiveReader::ArchiveReader(QString archivePath) : m_archivePath(std::move(archivePath)) {}

QString ArchiveReader::archivePath() const
{
    return m_archivePath;
}

QStringList ArchiveReader::getFiles() const
{
    return m_fileList;
}

std::expected<std::unique_ptr<ArchiveReader::File>, QString> ArchiveReader::open() const
{
    auto file = std::make_unique<File>();
    archive_read_support_format_all(file->m_archive);
    archive_read_support_filter_all(file->m_archive);
    const std::wstring path = m_archivePath.toStdWString();
    if (archive_read_open_filename_w(file->m_archive, path.c_str(), m_blockSize) != ARCHIVE_OK)
        return std::unexpected(
            QStringLiteral("Failed to open archive file %1: %2").arg(m_archivePath, errorText(file->m_archive)));
    return file;
}

namespace {

// Reads the next header. Warnings (such as a name that does not convert) keep
// the entry; anything else but the end is a damaged archive.
std::expected<bool, QString> nextHeader(ArchiveReader::File* file)
{
    const int result = file->readNextHeader();
    if (result == ARCHIVE_EOF)
        return false;
    if (result == ARCHIVE_OK)
        return true;
    const char* text = file->errorString();
    if (result == ARCHIVE_WARN) {
        qWarning() << "Archive header warning:" << (text ? QString::fromUtf8(text) : QString());
        return true;
    }
    return std::unexpected(QStringLiteral("Could not read entry header: %1").arg(text ? QString::fromUtf8(text) : QString()));
}

}  // namespace

std::expected<void, QString> ArchiveReader::walkEntries(const std::function<std::expected<bool, QString>(File*)>& callback)
{
    auto file = open();
    if (!file)
        return std::unexpected(file.error());
    while (true) {
        auto more = nextHeader(file->get());
        if (!more)
            return std::unexpected(more.error());
        if (!*more)
            break;
        auto stop = callback(file->get());
        if (!stop)
            return std::unexpected(stop.error());
        if (*stop)
            break;
    }
    archive_read_close((*file)->m_archive);
    return {};
}

std::expected<void, QString> ArchiveReader::parse(const std::function<std::expected<void, QString>(File*)>& callback)
{
    return walkEntries([&callback](File* file) -> std::expected<bool, QString> {
        auto result = callback(file);
        if (!result)
            return std::unexpected(result.error());
        return false;
    });
}

std::expected<void, QString> ArchiveReader::collectFiles(bool onlyFiles)
{
    return parse([this, onlyFiles](File* file) {
        if (!onlyFiles || file->isFile())
            m_fileList.append(file->filename());
        return file->skip();
    });
}

bool ArchiveReader::exists(const QString& path) const
{
    if (path.isEmpty() || path == QLatin1String("/"))
        return true;
    QString cleaned = QDir::cleanPath(path);
    if (cleaned.startsWith(QLatin1Char('/')))
        cleaned.remove(0, 1);
    if (cleaned == QLatin1String("."))
        return true;
    if (cleaned == QLatin1String(".."))
        return false;
    if (m_fileList.contains(cleaned, Qt::CaseInsensitive))
        return true;
    const QString prefix = cleaned + QLatin1Char('/');
    for (const QString& listed : m_fileList) {
        if (listed.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

std::expected<std::unique_ptr<ArchiveReader::File>, QString> ArchiveReader::goToFile(const QString& path)
{
    auto file = open();
    if (!file)
        return std::unexpected(file.error());
    while (true) {
        auto more = nextHeader(file->get());
        if (!more)
            return std::unexpected(more.error());
        if (!*more) {
            archive_read_close((*file)->m_archive);
            return std::unexpected(QStringLiteral("File not found"));
        }
        if ((*file)->filename() == path)
            return std::move(*file);
        auto skipped = (*file)->skip();
        if (!skipped)
            return std::unexpected(skipped.error());
    }
}

std::expected<QByteArray, QString> ArchiveReader::readFile(const QString& path)
{
    auto file = goToFile(path);
    if (!file)
        return std::unexpected(file.error());
    return (*file)->readAll();
}

// ---- disk writer

void DiskWriterDeleter::operator()(archive* handle) const
{
    if (handle) {
        archive_write_close(handle);
        archive_write_free(handle);
    }
}

DiskWriter makeDiskWriter()
{
    DiskWriter writer(archive_write_disk_new());
    // Entry paths never reach this writer unmapped: every extraction hands it an
    // absolute path of its own, checked to lie in the target folder, so the
    // no-absolute-paths flag would refuse every entry and is not set.
    const int flags = ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_ACL | ARCHIVE_EXTRACT_FFLAGS
        | ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT;
    archive_write_disk_set_options(writer.get(), flags);
    archive_write_disk_set_standard_lookup(writer.get());
    return writer;
}

}  // namespace VRKZip
