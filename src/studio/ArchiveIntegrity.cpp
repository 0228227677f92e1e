/*
 * Reads a whole archive through libarchive without writing anything out, to prove that each
 * regular file decompresses within the size limits. Headers and data blocks are pulled in turn
 * from one handle, and the first failure ends the walk with an error text. The running total
 * carries over from entry to entry and bounds the archive as a whole.
 */
#include "studio/StudioModAudit.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace Quorvale::Features {

namespace {

struct ReaderDeleter {
    void operator()(archive* handle) const { archive_read_free(handle); }
};

QString errorText(archive* handle)
{
    const char* text = archive_error_string(handle);
    return text ? QString::fromUtf8(text) : QString();
}

QString limitsError()
{
    return QStringLiteral("Archive exceeds safe verification limits.");
}

}  // namespace

std::expected<void, QString> integrity(const QString& archivePath)
{
    // The deleter frees the handle on each return path; the error texts are copied into a QString
    // before that happens.
    std::unique_ptr<archive, ReaderDeleter> handle(archive_read_new());
    archive_read_support_format_all(handle.get());
    archive_read_support_filter_all(handle.get());
    const std::wstring path = archivePath.toStdWString();
    if (archive_read_open_filename_w(handle.get(), path.c_str(), 10240) != ARCHIVE_OK)
        return std::unexpected(
            QStringLiteral("Failed to open archive file %1: %2").arg(archivePath, errorText(handle.get())));

    qint64 total = 0;
    while (true) {
        archive_entry* entry = nullptr;
        const int next = archive_read_next_header(handle.get(), &entry);
        if (next == ARCHIVE_EOF)
            break;
        // A warning on a header is tolerated, unlike one on the data below.
        if (next != ARCHIVE_OK && next != ARCHIVE_WARN)
            return std::unexpected(QStringLiteral("Could not read entry header: %1").arg(errorText(handle.get())));
        if (archive_entry_filetype(entry) != AE_IFREG) {
            // Warnings are negative in libarchive, so they fail the skip as well.
            if (archive_read_data_skip(handle.get()) < 0)
                return std::unexpected(QStringLiteral("Could not skip entry: %1").arg(errorText(handle.get())));
            continue;
        }
        // The header's claim is checked first, then what actually comes out of
        // the decompressor, so an understated size cannot pass.
        const qint64 claimed = archive_entry_size(entry);
        // The order matters: a claim is added to total only after it is known to be neither
        // negative nor over the entry limit.
        if (claimed < 0 || claimed > kMaxVerifiedEntryBytes || total + claimed > kMaxVerifiedArchiveBytes)
            return std::unexpected(limitsError());
        qint64 produced = 0;
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int result;
        while ((result = archive_read_data_block(handle.get(), &block, &size, &offset)) == ARCHIVE_OK) {
            produced += qint64(size);
            // The larger figure counts: an entry claiming 10 bytes but yielding 30 uses up 30 of
            // the archive's allowance, one claiming 30 and yielding 10 also 30.
            if (produced > kMaxVerifiedEntryBytes || total + std::max(claimed, produced) > kMaxVerifiedArchiveBytes)
                return std::unexpected(limitsError());
        }
        // A bad checksum comes back as a warning, which fails the check too.
        if (result != ARCHIVE_EOF)
            return std::unexpected(QStringLiteral("Could not read data block: %1").arg(errorText(handle.get())));
        total += std::max(claimed, produced);
    }
    return {};
}

}  // namespace Quorvale::Features
