/*
 * Indexes a ZIP archive from its central directory and unpacks single entries on demand. open()
 * and fromBytes() wrap their input in a Source; build() locates the end record, checks the
 * directory and lists the entries by their position in the file. read() then goes back to the
 * Source for one entry's data and verifies its size and checksum. An archive that uses encryption,
 * several disks, ZIP64 or a method other than stored and deflated is refused as a whole, while
 * overlapping entries just set a damage flag.
 */
#include "content/ZipIndex.h"

#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Random access to the archive's bytes, the same for a file and for memory. Callers name the
// offset each time, so there is no read position to share or restore.
class ZipIndex::Source {
public:
    virtual ~Source() = default;
    virtual quint64 size() const = 0;
    // Reads exactly length bytes at offset; false when they are not all there.
    virtual bool readAt(quint64 offset, char* out, quint64 length) const = 0;
};

namespace {

// Signatures as le32() reads them: the bytes 50 4b 03 04, "PK" and two numbers, become 0x04034b50.
constexpr quint32 kLocalSignature = 0x04034b50;
constexpr quint32 kDirectorySignature = 0x02014b50;
constexpr quint32 kEndSignature = 0x06054b50;
constexpr quint32 kZip64LocatorSignature = 0x07064b50;
// Sizes of the fixed parts; names, extra fields and comments come on top.
constexpr quint64 kEndSize = 22;
constexpr quint64 kDirectoryRecordSize = 46;
constexpr quint64 kLocalHeaderSize = 30;
constexpr quint64 kShortTailSize = 1024;
constexpr quint64 kLongTailSize = 65535 + kEndSize;

// Owns the descriptor and closes it when the last holder of the source is gone.
class FileSource final : public ZipIndex::Source {
public:
    FileSource(int fd, quint64 size) : m_fd(fd), m_size(size) {}
    ~FileSource() override { ::close(m_fd); }
    quint64 size() const override { return m_size; }
    bool readAt(quint64 offset, char* out, quint64 length) const override
    {
        // Subtracting avoids an overflow of offset + length. With size 100 and offset 90, a length
        // of 20 exceeds the 10 bytes left.
        if (offset > m_size || length > m_size - offset)
            return false;
        while (length > 0) {
            // pread may deliver less than asked, hence the loop. Zero means the file has become
            // shorter than the size taken at opening.
            const ssize_t got = ::pread(m_fd, out, length, off_t(offset));
            if (got <= 0)
                return false;
            out += got;
            offset += quint64(got);
            length -= quint64(got);
        }
        return true;
    }

private:
    int m_fd;
    quint64 m_size;
};

class MemorySource final : public ZipIndex::Source {
public:
    explicit MemorySource(QByteArray data) : m_data(std::move(data)) {}
    quint64 size() const override { return quint64(m_data.size()); }
    bool readAt(quint64 offset, char* out, quint64 length) const override
    {
        if (offset > size() || length > size() - offset)
            return false;
        std::memcpy(out, m_data.constData() + offset, length);
        return true;
    }

private:
    QByteArray m_data;
};

// Built from unsigned bytes, so the result depends neither on alignment, nor on the machine's byte
// order, nor on whether char is signed.
quint16 le16(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint16(u[0] | (u[1] << 8));
}

quint32 le32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint32(u[0]) | (quint32(u[1]) << 8) | (quint32(u[2]) << 16) | (quint32(u[3]) << 24);
}

QString readError(const QString& reason)
{
    return QStringLiteral("Could not read data block: %1").arg(reason);
}

// Where the end record starts in a tail of the file: the last signature whose
// comment length reaches exactly to the end; -1 when none does.
qint64 findEndRecord(const QByteArray& tail)
{
    const quint64 tailSize = quint64(tail.size());
    if (tailSize < kEndSize)
        return -1;
    // Starts at the last place where a whole record fits. In a 100-byte tail with a 10-byte
    // comment the record is at 68, as 68 + 22 + 10 = 100.
    for (qint64 pos = qint64(tailSize - kEndSize); pos >= 0; --pos) {
        const char* p = tail.constData() + pos;
        if (le32(p) == kEndSignature && quint64(pos) + kEndSize + le16(p + 20) == tailSize)
            return pos;
    }
    return -1;
}

bool isFileEntry(QByteArrayView name, quint16 madeBy, quint32 attributes)
{
    if (name.endsWith('/'))
        return false;
    // For entries made on Unix (host 3) the upper half holds the file mode: 0x81A40000 gives
    // 0100644, a regular file, while a symbolic link's 0120777 is not one. Without type bits, the
    // DOS directory bit decides.
    const quint32 mode = attributes >> 16;
    if ((madeBy >> 8) == 3 && (mode & 0170000) != 0)
        return (mode & 0170000) == 0100000;
    return (attributes & 0x10) == 0;
}

}  // namespace

std::optional<ZipIndex> ZipIndex::open(const QString& path)
{
    // Non-blocking, so a FIFO opens at once and is then refused.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // From here the FileSource owns the descriptor, so it is also closed if build() fails.
    return build(std::make_shared<FileSource>(fd, quint64(st.st_size)));
}

std::optional<ZipIndex> ZipIndex::fromBytes(const QByteArray& data)
{
    return build(std::make_shared<MemorySource>(data));
}

std::optional<ZipIndex> ZipIndex::build(std::shared_ptr<const Source> source)
{
    const quint64 fileSize = source->size();
    if (fileSize < kEndSize)
        return std::nullopt;

    // The end record sits within the last 64 KiB + 22 bytes (its comment is at most 65535 bytes).
    // Most archives have no comment, so a short tail is searched first; both
    // searches go from the end, so a record found in the short one is the one
    // the long one would find.
    QByteArray tail;
    quint64 tailOffset = 0;
    qint64 endPos = -1;
    for (const quint64 wanted : {kShortTailSize, kLongTailSize}) {
        const quint64 tailSize = std::min<quint64>(fileSize, wanted);
        // A 600-byte file was already searched whole in the first round, so the second would
        // repeat it.
        if (quint64(tail.size()) == tailSize)
            break;
        tailOffset = fileSize - tailSize;
        tail.resize(qsizetype(tailSize));
        if (!source->readAt(tailOffset, tail.data(), tailSize))
            return std::nullopt;
        endPos = findEndRecord(tail);
        if (endPos >= 0)
            break;
    }
    if (endPos < 0)
        return std::nullopt;

    const char* end = tail.constData() + endPos;
    const quint16 disk = le16(end + 4);
    const quint16 directoryDisk = le16(end + 6);
    const quint16 entriesOnDisk = le16(end + 8);
    const quint16 entryCount = le16(end + 10);
    const quint32 directorySize = le32(end + 12);
    const quint32 directoryOffset = le32(end + 16);
    // Fields filled with ones are ZIP64 markers for values stored elsewhere, so a count of 65535
    // is refused too.
    if (disk != 0 || directoryDisk != 0 || entriesOnDisk != entryCount || entryCount == 0xFFFF
        || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF)
        return std::nullopt;
    // The ZIP64 locator is 20 bytes long and sits right before the end record; the position test
    // keeps the read inside the tail.
    if (endPos >= 20 && le32(end - 20) == kZip64LocatorSignature)
        return std::nullopt;

    // No data before the archive: the directory must end where the end record starts.
    const quint64 endOffset = tailOffset + quint64(endPos);
    if (quint64(directoryOffset) + directorySize != endOffset)
        return std::nullopt;
    // A 92-byte directory has room for two records at most, so a claimed count of three fails
    // before memory is set aside for it.
    if (quint64(entryCount) * kDirectoryRecordSize > directorySize)
        return std::nullopt;

    ZipIndex index;
    // A directory that lies wholly in the tail is cut out of it, saving a second read.
    if (directoryOffset >= tailOffset) {
        index.m_directory = tail.mid(qsizetype(directoryOffset - tailOffset), qsizetype(directorySize));
    } else {
        index.m_directory.resize(qsizetype(directorySize));
        if (!source->readAt(directoryOffset, index.m_directory.data(), directorySize))
            return std::nullopt;
    }

    // Moved only now, because the read above still needs it.
    index.m_source = std::move(source);
    index.m_directoryOffset = directoryOffset;
    // Sized at once (the count is bounded by the directory's size above) and filled in place.
    index.m_entries.resize(entryCount);
    Entry* entries = index.m_entries.data();
    // The entries' names will be views into m_directory, so that array must not be changed or
    // reallocated while the entries are in use.
    const char* p = index.m_directory.constData();
    quint64 left = quint64(index.m_directory.size());
    bool sorted = true;
    for (quint32 i = 0; i < entryCount; ++i) {
        if (left < kDirectoryRecordSize || le32(p) != kDirectorySignature)
            return std::nullopt;
        const quint16 madeBy = le16(p + 4);
        const quint16 flags = le16(p + 8);
        const quint16 method = le16(p + 10);
        const quint32 crc = le32(p + 16);
        const quint32 compressedSize = le32(p + 20);
        const quint32 size = le32(p + 24);
        const quint16 nameLength = le16(p + 28);
        const quint16 extraLength = le16(p + 30);
        const quint16 commentLength = le16(p + 32);
        const quint32 attributes = le32(p + 38);
        const quint32 localOffset = le32(p + 42);
        const quint64 recordSize = kDirectoryRecordSize + nameLength + extraLength + commentLength;
        if (recordSize > left)
            return std::nullopt;
        // Bit 0 of the flags marks encryption. Method 0 is stored, where both sizes have to agree,
        // and 8 is deflate.
        if ((flags & 0x0001) || (method != 0 && method != 8) || (method == 0 && compressedSize != size)
            || compressedSize == 0xFFFFFFFF || size == 0xFFFFFFFF || localOffset == 0xFFFFFFFF)
            return std::nullopt;
        // A first bound that leaves out the local name and extra field, whose lengths are not
        // known until read() loads the local header.
        if (quint64(localOffset) + kLocalHeaderSize + compressedSize > directoryOffset)
            return std::nullopt;

        Entry& entry = entries[i];
        entry.name = QByteArrayView(p + kDirectoryRecordSize, nameLength);
        entry.localOffset = localOffset;
        entry.compressedSize = compressedSize;
        entry.size = size;
        entry.crc = crc;
        entry.method = method;
        entry.isFile = isFileEntry(entry.name, madeBy, attributes);
        if (i > 0 && entries[i - 1].localOffset > entry.localOffset)
            sorted = false;
        p += recordSize;
        left -= recordSize;
    }
    // Usually the directory is in file order already and the sort is skipped. The stable sort
    // keeps directory order for equal offsets.
    if (!sorted)
        std::stable_sort(index.m_entries.begin(), index.m_entries.end(),
                         [](const Entry& a, const Entry& b) { return a.localOffset < b.localOffset; });
    // Each entry takes at least its local header and its data before the next
    // one starts; records sharing those bytes would have them read once per record.
    for (qsizetype i = 1; i < index.m_entries.size(); ++i) {
        const Entry& before = index.m_entries.at(i - 1);
        // After sorting, comparing neighbours is enough. An entry at 0 with 100 compressed bytes
        // reaches at least to 130, so a next one at 120 is an overlap, and two with the same
        // offset always are.
        if (index.m_entries.at(i).localOffset < before.localOffset + kLocalHeaderSize + before.compressedSize) {
            index.m_damaged = true;
            break;
        }
    }
    return index;
}

// Returns the unpacked bytes, at most limit of them, or an error text. The entry must come from
// this index, as its offset refers to this source.
std::expected<QByteArray, QString> ZipIndex::read(const Entry& entry, qint64 limit) const
{
    char header[kLocalHeaderSize];
    if (!m_source->readAt(entry.localOffset, header, kLocalHeaderSize) || le32(header) != kLocalSignature)
        return std::unexpected(readError(QStringLiteral("Bad local file header")));
    // The local header has its own name and extra lengths, which may differ from the directory's.
    // With a header at 200, a name of 8 and an extra field of 28, the data starts at 266.
    const quint64 dataOffset = entry.localOffset + kLocalHeaderSize + le16(header + 26) + le16(header + 28);
    if (dataOffset > m_directoryOffset || entry.compressedSize > m_directoryOffset - dataOffset)
        return std::unexpected(readError(QStringLiteral("Truncated ZIP file data")));
    // A stored entry is read as it lies, so its stored size is bounded too.
    if (entry.size > quint64(limit) || (entry.method == 0 && entry.compressedSize > quint64(limit)))
        return std::unexpected(readError(QStringLiteral("Entry is too large")));

    QByteArray data;
    if (entry.method == 0) {
        data.resize(qsizetype(entry.compressedSize));
        if (!m_source->readAt(dataOffset, data.data(), entry.compressedSize))
            return std::unexpected(readError(QStringLiteral("Truncated ZIP file data")));
    } else {
        z_stream stream{};
        // Negative window bits select raw deflate, as ZIP data has no zlib header. Once this
        // succeeds, each way out has to call inflateEnd() to free the stream's memory.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return std::unexpected(readError(QStringLiteral("Could not start inflating")));
        // Grown as output arrives: the sizes in the directory are only claims.
        constexpr quint64 kChunk = 64 * 1024;
        char input[kChunk];
        quint64 consumed = 0;
        int status = Z_OK;
        // Starts between 256 bytes and 64 KiB whatever size is claimed; it must not be zero, or
        // doubling would never make it grow.
        data.resize(qsizetype(std::min<quint64>(std::max<quint64>(entry.size, 256), kChunk)));
        qsizetype produced = 0;
        while (status != Z_STREAM_END) {
            if (stream.avail_in == 0) {
                // Refilled only when zlib has used up the buffer, so no unread input is
                // overwritten. A zero chunk means the data ran out before the end of the stream.
                const quint64 chunk = std::min(kChunk, entry.compressedSize - consumed);
                if (chunk == 0 || !m_source->readAt(dataOffset + consumed, input, chunk)) {
                    inflateEnd(&stream);
                    return std::unexpected(readError(QStringLiteral("Truncated ZIP file data")));
                }
                consumed += chunk;
                stream.next_in = reinterpret_cast<Bytef*>(input);
                stream.avail_in = uInt(chunk);
            }
            if (produced == data.size()) {
                if (produced >= limit) {
                    inflateEnd(&stream);
                    return std::unexpected(readError(QStringLiteral("Entry is too large")));
                }
                // With a limit of 100000, a buffer of 65536 grows to 100001. The spare byte lets
                // excess output show itself instead of stopping exactly at the limit.
                data.resize(qsizetype(std::min<qint64>(qint64(data.size()) * 2, limit + 1)));
            }
            // Set anew in each round because resize() may have moved the buffer.
            stream.next_out = reinterpret_cast<Bytef*>(data.data() + produced);
            stream.avail_out = uInt(data.size() - produced);
            status = inflate(&stream, Z_NO_FLUSH);
            produced = data.size() - qsizetype(stream.avail_out);
            // A buffer error with no input left just asks for more, which the next round supplies
            // or reports as truncated.
            if (status != Z_OK && status != Z_STREAM_END && !(status == Z_BUF_ERROR && stream.avail_in == 0)) {
                inflateEnd(&stream);
                return std::unexpected(readError(QStringLiteral("ZIP decompression failed")));
            }
        }
        inflateEnd(&stream);
        // Needed for small limits: with a limit of 100, 150 bytes fit the 256-byte buffer and
        // never reach the check in the loop.
        if (produced > limit)
            return std::unexpected(readError(QStringLiteral("Entry is too large")));
        data.truncate(produced);
    }
    // Size and checksum are tested for both methods, so a stored entry with altered bytes is
    // rejected as well.
    if (quint64(data.size()) != entry.size)
        return std::unexpected(readError(QStringLiteral("ZIP uncompressed data is wrong size")));
    if (crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())) != entry.crc)
        return std::unexpected(readError(QStringLiteral("ZIP bad CRC")));
    return data;
}
