/*
 * Walks an archive entry by entry, handing each to a visitor that reads it, skips it or stops the
 * walk. walk() tries the zip index first and falls back to libarchive; the two entry classes hide
 * which one is in use, so readFile() and collectFiles() are written once on top of walk().
 * Failures travel as std::expected text from the entry through the visitor to the caller. An entry
 * lives only for its visitor call, so whatever is kept must be copied out.
 */
#include "content/ContentArchive.h"

#include "content/ZipIndex.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ContentArchive {

namespace {

// Holds references, not copies, so the index must outlive it; walk() keeps the index in a local
// for the whole loop.
class IndexedEntry final : public Entry {
public:
    IndexedEntry(const ZipIndex& index, const ZipIndex::Entry& entry) : m_index(index), m_entry(entry) {}
    QByteArrayView rawName() const override { return m_entry.name; }
    bool isFile() const override { return m_entry.isFile; }
    std::expected<QByteArray, QString> read(qint64 limit) override { return m_index.read(m_entry, limit); }
    // Nothing to pass over: entries are found through the index, not by position in a stream.
    std::expected<void, QString> skip() override { return {}; }

private:
    const ZipIndex& m_index;
    const ZipIndex::Entry& m_entry;
};

QString archiveError(archive* handle)
{
    const char* text = archive_error_string(handle);
    return text ? QString::fromUtf8(text) : QString();
}

// An entry of a forward-only stream: its data can be read or skipped only until the next header is
// fetched from the same handle.
class StreamEntry final : public Entry {
public:
    StreamEntry(archive* handle, archive_entry* entry) : m_archive(handle)
    {
        if (const char* utf8 = archive_entry_pathname_utf8(entry))
            m_name = QByteArray(utf8);
        // libarchive gives no UTF-8 name when it cannot convert the stored one; the raw bytes are
        // then taken as local 8-bit text, so rawName() stays UTF-8.
        if (m_name.isEmpty())
            if (const char* raw = archive_entry_pathname(entry))
                m_name = QString::fromLocal8Bit(raw).toUtf8();
        m_isFile = archive_entry_filetype(entry) == AE_IFREG;
        // Some formats leave the size out of the header. It then stays -1, which passes the first
        // check in read(), and the count kept per block does the limiting.
        if (archive_entry_size_is_set(entry))
            m_headerSize = archive_entry_size(entry);
    }
    QByteArrayView rawName() const override { return m_name; }
    bool isFile() const override { return m_isFile; }
    std::expected<QByteArray, QString> read(qint64 limit) override
    {
        if (m_headerSize > limit)
            return std::unexpected(QStringLiteral("Could not read data block: Entry is too large"));
        QByteArray data;
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int result;
        while ((result = archive_read_data_block(m_archive, &block, &size, &offset)) == ARCHIVE_OK) {
            // Compares with the room left before appending, so data never grows past the limit:
            // with limit 100 and 90 bytes held, a block of 10 fits and one of 11 is refused.
            if (qint64(size) > limit - data.size())
                return std::unexpected(QStringLiteral("Could not read data block: Entry is too large"));
            data.append(static_cast<const char*>(block), qsizetype(size));
        }
        // The loop also ends on errors and warnings; only a clean end of data counts as the whole
        // entry.
        if (result != ARCHIVE_EOF)
            return std::unexpected(QStringLiteral("Could not read data block: %1").arg(archiveError(m_archive)));
        return data;
    }
    std::expected<void, QString> skip() override
    {
        // Warnings are negative codes too, so they fail here, although the header loop accepts
        // them.
        if (archive_read_data_skip(m_archive) < 0)
            return std::unexpected(QStringLiteral("Could not skip entry: %1").arg(archiveError(m_archive)));
        return {};
    }

private:
    archive* m_archive;
    QByteArray m_name;
    bool m_isFile = true;
    qint64 m_headerSize = -1;
};

struct ArchiveDeleter {
    void operator()(archive* handle) const { archive_read_free(handle); }
};

// Closes the descriptor once the archive handle (made after it) is gone.
struct FdGuard {
    int fd;
    ~FdGuard() { ::close(fd); }
};

}  // namespace

std::expected<void, QString> walkWithLibarchive(const QString& archivePath, const Visitor& visit)
{
    // Regular files only, opened without blocking: a FIFO or device named
    // like an archive would hold the reader forever.
    const int fd = ::open(QFile::encodeName(archivePath).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(QStringLiteral("Failed to open archive file %1: %2")
                                   .arg(archivePath, QString::fromLocal8Bit(std::strerror(errno))));
    // Declared before the archive handle because locals are destroyed in reverse order: the handle
    // is freed while the descriptor is still open. It also closes the descriptor on the early
    // returns.
    const FdGuard guard{fd};
    struct stat info {};
    // Checks the opened descriptor rather than the path, so the file tested is the very one that
    // gets read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::unexpected(QStringLiteral("Failed to open archive file %1: not a regular file").arg(archivePath));
    std::unique_ptr<archive, ArchiveDeleter> handle(archive_read_new());
    archive_read_support_format_all(handle.get());
    archive_read_support_filter_all(handle.get());
    if (archive_read_open_fd(handle.get(), fd, 10240) != ARCHIVE_OK)
        return std::unexpected(
            QStringLiteral("Failed to open archive file %1: %2").arg(archivePath, archiveError(handle.get())));
    while (true) {
        archive_entry* header = nullptr;
        const int result = archive_read_next_header(handle.get(), &header);
        if (result == ARCHIVE_EOF)
            break;
        // A warning still delivers a usable header, so the walk goes on; other results end it with
        // an error.
        if (result != ARCHIVE_OK && result != ARCHIVE_WARN)
            return std::unexpected(QStringLiteral("Could not read entry header: %1").arg(archiveError(handle.get())));
        StreamEntry entry(handle.get(), header);
        auto stop = visit(entry);
        if (!stop)
            return std::unexpected(stop.error());
        if (*stop)
            break;
    }
    archive_read_close(handle.get());
    return {};
}

std::expected<void, QString> walk(const QString& archivePath, const Visitor& visit)
{
    const std::optional<ZipIndex> index = ZipIndex::open(archivePath);
    if (!index)
        return walkWithLibarchive(archivePath, visit);
    // A damaged index is an error of its own and does not fall back to libarchive; only a missing
    // index does.
    if (index->isDamaged())
        return std::unexpected(QStringLiteral("The archive is damaged: entries of its central directory overlap"));
    for (const ZipIndex::Entry& indexed : index->entries()) {
        IndexedEntry entry(*index, indexed);
        auto stop = visit(entry);
        if (!stop)
            return std::unexpected(stop.error());
        if (*stop)
            break;
    }
    return {};
}

std::expected<QByteArray, QString> readFile(const QString& archivePath, const QString& entryPath)
{
    const QByteArray wanted = entryPath.toUtf8();
    // Optional, so that an empty file that was found differs from no match.
    std::optional<QByteArray> found;
    auto walked = walk(archivePath, [&](Entry& entry) -> std::expected<bool, QString> {
        // Compares exact bytes: letter case counts, and a wanted "a" does not match a folder
        // stored as "a/".
        if (entry.rawName() != QByteArrayView(wanted)) {
            auto skipped = entry.skip();
            if (!skipped)
                return std::unexpected(skipped.error());
            return false;
        }
        auto data = entry.readAll();
        if (!data)
            return std::unexpected(data.error());
        found = std::move(*data);
        return true;
    });
    if (!walked)
        return std::unexpected(walked.error());
    if (!found)
        return std::unexpected(QStringLiteral("File not found"));
    return *found;
}

std::expected<QStringList, QString> collectFiles(const QString& archivePath, bool onlyFiles)
{
    QStringList files;
    auto walked = walk(archivePath, [&](Entry& entry) -> std::expected<bool, QString> {
        if (!onlyFiles || entry.isFile())
            files.append(entry.filename());
        auto skipped = entry.skip();
        if (!skipped)
            return std::unexpected(skipped.error());
        return false;
    });
    if (!walked)
        return std::unexpected(walked.error());
    return files;
}

bool exists(const QStringList& files, const QString& path)
{
    if (path.isEmpty() || path == QLatin1String("/"))
        return true;
    // "/assets//foo/" becomes "assets/foo", the form in which archives usually list paths.
    QString cleaned = QDir::cleanPath(path);
    if (cleaned.startsWith(QLatin1Char('/')))
        cleaned.remove(0, 1);
    if (cleaned == QLatin1String("."))
        return true;
    if (cleaned == QLatin1String(".."))
        return false;
    // The slash keeps matches on whole path parts: "assets/foo/" accepts "Assets/foo/x.png" and
    // the listed folder "assets/foo/", but not "assets/foobar.txt".
    const QString prefix = cleaned + QLatin1Char('/');
    for (const QString& listed : files) {
        if (listed.compare(cleaned, Qt::CaseInsensitive) == 0 || listed.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

std::optional<QByteArray> readRegularFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asks for one byte over the limit: getting it proves the file too large without reading the
    // rest, and without relying on a size taken earlier.
    QByteArray data = file.read(kMaxEntryBytes + 1);
    if (data.size() > kMaxEntryBytes)
        return std::nullopt;
    return data;
}

}  // namespace ContentArchive
