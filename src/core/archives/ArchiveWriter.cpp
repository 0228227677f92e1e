/*
 * Builds a zip through libarchive while keeping the output file's descriptor and its errors in its
 * own hands. open() must succeed before entries are added; after that, the paths that add an entry
 * send a header, then data where the entry has some, and close() finishes the zip. libarchive
 * hands the finished bytes to callbacks on a shared output record, which remembers the first
 * failed write instead of reporting it. That record is consulted at the end of the adding calls
 * and of close(), so a full disk surfaces there, ahead of libarchive's own message.
 */
#include "core/archives/ArchiveWriter.h"

#include "core/AtomicSave.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

namespace VRKZip {

namespace {

// The text belongs to the handle, so it is copied here and must be fetched before the handle is
// freed. A null handle or a handle with no message gives an empty string.
QString archiveWriterErrorText(archive* handle)
{
    const char* text = handle ? archive_error_string(handle) : nullptr;
    return text ? QString::fromUtf8(text) : QString();
}

using EntryPtr = std::unique_ptr<archive_entry, decltype(&archive_entry_free)>;

// Reads the Owner flags, not Qt's User flags, which describe the current user. Read and write for
// the owner plus read for group and others gives 0400 | 0200 | 0040 | 0004 = 0644.
mode_t posixPermissions(QFileDevice::Permissions permissions)
{
    mode_t mode = 0;
    if (permissions & QFileDevice::ReadOwner) mode |= 0400;
    if (permissions & QFileDevice::WriteOwner) mode |= 0200;
    if (permissions & QFileDevice::ExeOwner) mode |= 0100;
    if (permissions & QFileDevice::ReadGroup) mode |= 0040;
    if (permissions & QFileDevice::WriteGroup) mode |= 0020;
    if (permissions & QFileDevice::ExeGroup) mode |= 0010;
    if (permissions & QFileDevice::ReadOther) mode |= 0004;
    if (permissions & QFileDevice::WriteOther) mode |= 0002;
    if (permissions & QFileDevice::ExeOther) mode |= 0001;
    return mode;
}

}  // namespace

// The archive's own file, written by the program rather than by libarchive: a
// failed write is kept (with its error number) and the bytes after it are
// dropped, while the writer is told they went. Told a failure, the zip writer
// would stop in the middle of an entry and never free the entry's compressor;
// this way every entry finishes, and the failure is told by the next call.
struct ArchiveOutput {
    // -1 means there is nothing to close, either because the file was not opened or because
    // close() has already run.
    int fd = -1;
    // 0 means no failure so far. Once set it is not cleared or replaced, so the first cause is the
    // one reported.
    int errnum = 0;

    static la_ssize_t write(archive*, void* data, const void* buffer, size_t length)
    {
        auto* output = static_cast<ArchiveOutput*>(data);
        const char* next = static_cast<const char*>(buffer);
        // After a failure the loop is skipped altogether, so no later block lands behind a gap in
        // the file.
        size_t left = output->errnum == 0 ? length : 0;
        while (left > 0) {
            // A write may take only part of the block: if 4096 of 10240 bytes go out, the next
            // round sends the remaining 6144. An interrupted call is simply repeated.
            const ssize_t written = ::write(output->fd, next, left);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                // A write that takes nothing without an error has no room left.
                output->errnum = written < 0 ? errno : ENOSPC;
                break;
            }
            next += written;
            left -= size_t(written);
        }
        // The full length is claimed even when bytes were dropped; errnum is the only trace of the
        // loss.
        return la_ssize_t(length);
    }

    static int close(archive*, void* data)
    {
        auto* output = static_cast<ArchiveOutput*>(data);
        // Closing can report a delayed write error, which is kept only if no earlier one is. The
        // descriptor is then marked closed so that the destructor does not close it again.
        if (output->fd >= 0 && ::close(output->fd) != 0 && output->errnum == 0)
            output->errnum = errno;
        output->fd = -1;
        return ARCHIVE_OK;
    }
};

ArchiveWriter::ArchiveWriter(const QString& archiveName) : m_filename(archiveName) {}

// Callers do their libarchive work first and pass its outcome as ok. Since a failed write is
// hidden from libarchive, ok can be true while bytes were lost, which is why errnum is tested
// before it. errnum stays set, so once the output has failed, each later check fails too.
std::expected<void, QString> ArchiveWriter::checked(bool ok, const QString& otherwise)
{
    if (m_output && m_output->errnum != 0) {
        m_outputFailed = true;
        const int errnum = m_output->errnum;
        if (FS::isDiskFull(errnum))
            return std::unexpected(FS::diskFullText(m_filename + QStringLiteral(" could not be written"), errnum));
        return std::unexpected(
            QStringLiteral("Could not write %1: %2").arg(m_filename, QString::fromLocal8Bit(std::strerror(errnum))));
    }
    if (!ok)
        return std::unexpected(otherwise);
    return {};
}

ArchiveWriter::~ArchiveWriter()
{
    // close() does nothing when the handle is already released, so an explicit close beforehand
    // makes this a no-op. It has to run while m_output still exists, because libarchive's
    // callbacks use that record.
    if (auto closed = close(); !closed)
        qWarning() << "ArchiveWriter automatic close failed:" << closed.error();
    // Opened, but the writer never took it.
    if (m_output && m_output->fd >= 0)
        ::close(m_output->fd);
}

std::expected<void, QString> ArchiveWriter::open()
{
    if (m_filename.isEmpty())
        return std::unexpected(QStringLiteral("'m_filename' not set."));
    m_archive = archive_write_new();
    if (!m_archive)
        return std::unexpected(QStringLiteral("Failed to allocate writer object for archive %1").arg(m_filename));
    if (archive_write_set_format_by_name(m_archive, m_format.toUtf8().constData()) != ARCHIVE_OK)
        return std::unexpected(
            QStringLiteral("Could not set format for archive %1: %2").arg(m_filename, archiveWriterErrorText(m_archive)));
    if (archive_write_set_options(m_archive, "hdrcharset=UTF-8") != ARCHIVE_OK)
        return std::unexpected(
            QStringLiteral("Could not set charset for archive %1: %2").arg(m_filename, archiveWriterErrorText(m_archive)));
    // libarchive keeps only a raw pointer to this record, so it must outlive the handle.
    m_output = std::make_unique<ArchiveOutput>();
    // An existing file is emptied at this point. The mode 0666 is narrowed by the process's umask,
    // and O_CLOEXEC keeps child processes from inheriting the descriptor.
    m_output->fd = ::open(QFile::encodeName(m_filename).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_output->fd < 0)
        return std::unexpected(QStringLiteral("Could not open archive %1 for writing: %2")
                                   .arg(m_filename, QString::fromLocal8Bit(std::strerror(errno))));
    // Set only once the file has really been opened: the export task deletes the output after a
    // failure or abort only if this is true.
    m_outputOpened = true;
    // A file, not a tape: the last block is not padded.
    archive_write_set_bytes_in_last_block(m_archive, 1);
    if (archive_write_open(m_archive, m_output.get(), nullptr, &ArchiveOutput::write, &ArchiveOutput::close) != ARCHIVE_OK)
        return std::unexpected(
            QStringLiteral("Could not open archive %1 for writing: %2").arg(m_filename, archiveWriterErrorText(m_archive)));
    return {};
}

std::expected<void, QString> ArchiveWriter::addFile(const QString& fileName, const QString& fileDest)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return std::unexpected(QStringLiteral("File does not exist: %1").arg(info.filePath()));

    EntryPtr entry(archive_entry_new(), &archive_entry_free);
    if (!entry)
        return std::unexpected(QStringLiteral("Could not allocate entry object"));
    archive_entry_set_pathname_utf8(entry.get(), fileDest.toUtf8().constData());

    struct stat status {};
    // stat() follows links, so for a link these are the target's details; the branch below
    // replaces the type, size and permissions.
    if (::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &status) != 0)
        return std::unexpected(QStringLiteral("Failed to stat file: %1")
                                   .arg(QString::fromStdString(std::system_category().message(errno))));
    archive_entry_copy_stat(entry.get(), &status);

    // Links are tested first because isFile() also answers true for a link to a regular file.
    // Folders and special files are refused before a header is written.
    const bool isLink = info.isSymLink();
    if (isLink) {
        archive_entry_set_filetype(entry.get(), AE_IFLNK);
        archive_entry_set_symlink_utf8(entry.get(), info.symLinkTarget().toUtf8().constData());
        // No data follows a link entry, so the target's size copied above must not remain in the
        // header.
        archive_entry_set_size(entry.get(), 0);
        archive_entry_set_perm(entry.get(), posixPermissions(info.permissions()));
    } else if (info.isFile()) {
        archive_entry_set_filetype(entry.get(), AE_IFREG);
    } else {
        return std::unexpected(QStringLiteral("Unsupported file type: %1").arg(info.filePath()));
    }

    // Anything but ARCHIVE_OK counts as failure, libarchive's warnings included.
    const bool headed = archive_write_header(m_archive, entry.get()) == ARCHIVE_OK;
    if (auto written = checked(headed, QStringLiteral("Failed to write header: %1").arg(archiveWriterErrorText(m_archive)));
        !written)
        return written;

    if (!isLink) {
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return std::unexpected(QStringLiteral("Failed to open file: %1").arg(file.errorString()));
        char buffer[8192];
        // Data is streamed in pieces, so memory use does not grow with the file: 20000 bytes read
        // in full blocks go as 8192, 8192 and 3616.
        while (!file.atEnd()) {
            const qint64 count = file.read(buffer, sizeof buffer);
            if (count < 0)
                return std::unexpected(QStringLiteral("Error reading file: %1").arg(file.errorString()));
            const bool taken = archive_write_data(m_archive, buffer, static_cast<size_t>(count)) >= 0;
            if (auto written = checked(taken, QStringLiteral("Error writing data to archive: %1")
                                                  .arg(archiveWriterErrorText(m_archive)));
                !written)
                return written;
        }
    }
    return {};
}

std::expected<void, QString> ArchiveWriter::addFile(const QString& fileDest, const QByteArray& data)
{
    EntryPtr entry(archive_entry_new(), &archive_entry_free);
    if (!entry)
        return std::unexpected(QStringLiteral("Could not allocate entry object"));
    archive_entry_set_pathname_utf8(entry.get(), fileDest.toUtf8().constData());
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_size(entry.get(), data.size());
    const bool headed = archive_write_header(m_archive, entry.get()) == ARCHIVE_OK;
    if (auto written = checked(headed, QStringLiteral("Failed to write header: %1").arg(archiveWriterErrorText(m_archive)));
        !written)
        return written;
    // Zero or more counts as taken, so an empty array can yield a valid empty entry.
    const bool taken = archive_write_data(m_archive, data.constData(), static_cast<size_t>(data.size())) >= 0;
    return checked(taken, QStringLiteral("Error writing data to archive: %1").arg(archiveWriterErrorText(m_archive)));
    return {};
}

// The target text is neither resolved nor checked for existence, so a relative target stays
// relative. The export task relies on this for links that stay inside its folder.
std::expected<void, QString> ArchiveWriter::addLink(const QString& fileDest, const QString& linkTarget)
{
    EntryPtr entry(archive_entry_new(), &archive_entry_free);
    if (!entry)
        return std::unexpected(QStringLiteral("Could not allocate entry object"));
    archive_entry_set_pathname_utf8(entry.get(), fileDest.toUtf8().constData());
    archive_entry_set_filetype(entry.get(), AE_IFLNK);
    archive_entry_set_perm(entry.get(), 0777);
    archive_entry_set_symlink_utf8(entry.get(), linkTarget.toUtf8().constData());
    archive_entry_set_size(entry.get(), 0);
    const bool headed = archive_write_header(m_archive, entry.get()) == ARCHIVE_OK;
    if (auto written = checked(headed, QStringLiteral("Failed to write header: %1").arg(archiveWriterErrorText(m_archive)));
        !written)
        return written;
    return {};
}

std::expected<void, QString> ArchiveWriter::addFile(ArchiveReader::File* file)
{
    // The empty name keeps the entry's own path, and true selects sequential writes, as this
    // handle is an archive writer.
    auto copied = file->writeFile(m_archive, QString(), true);
    // Even a copy that reports success is checked, since its bytes may have been dropped by the
    // output.
    return checked(copied.has_value(), copied ? QString() : copied.error());
}

// Safe to call repeatedly: once the handle is released, further calls return success, even if the
// first one reported an error.
std::expected<void, QString> ArchiveWriter::close()
{
    if (!m_archive)
        return {};
    QStringList errors;
    if (archive_write_close(m_archive) != ARCHIVE_OK)
        errors << QStringLiteral("close: %1").arg(archiveWriterErrorText(m_archive));
    // The handle is gone after the release, so its text cannot be read then.
    if (archive_write_free(m_archive) != ARCHIVE_OK)
        errors << QStringLiteral("free: %1").arg(QStringLiteral("could not release the writer"));
    // Cleared before any error return, so a failed close is not retried on a freed handle.
    m_archive = nullptr;
    // The last bytes reach the file here: a failure of the file comes first.
    if (auto written = checked(true, QString()); !written)
        return written;
    if (!errors.isEmpty())
        return std::unexpected(
            QStringLiteral("Could not close writer for archive %1: %2").arg(m_filename, errors.join(QStringLiteral("; "))));
    return {};
}

}  // namespace VRKZip
