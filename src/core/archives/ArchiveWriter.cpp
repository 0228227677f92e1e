#include "core/archives/ArchiveWriter.h"

#include "core/AtomicSave.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace VRKZip {

namespace {

QString archiveWriterErrorText(archive* handle)
{
    const char* text = handle ? archive_error_string(handle) : nullptr;
    return text ? QString::fromUtf8(text) : QString();
}

using EntryPtr = std::unique_ptr<archive_entry, decltype(&archive_entry_free)>;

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

ArchiveWriter::ArchiveWriter(const QString& archiveName) : m_filename(archiveName) {}

QString ArchiveWriter::writeFailure(int result, const QString& otherwise)
{
    const int errnum = archive_errno(m_archive);
    // A write to the archive's file that failed leaves the writer fatal; a
    // full disk is said as such whichever call met it.
    if (result != ARCHIVE_FATAL && !FS::isDiskFull(errnum))
        return otherwise;
    m_outputFailed = true;
    if (FS::isDiskFull(errnum))
        return FS::diskFullText(m_filename + QStringLiteral(" could not be written"), errnum);
    const QString cause = errnum > 0 ? QString::fromLocal8Bit(std::strerror(errnum)) : archiveWriterErrorText(m_archive);
    return QStringLiteral("Could not write %1: %2").arg(m_filename, cause);
}

ArchiveWriter::~ArchiveWriter()
{
    if (auto closed = close(); !closed)
        qWarning() << "ArchiveWriter automatic close failed:" << closed.error();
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
    const std::wstring path = m_filename.toStdWString();
    if (archive_write_open_filename_w(m_archive, path.c_str()) != ARCHIVE_OK)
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
    if (::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &status) != 0)
        return std::unexpected(QStringLiteral("Failed to stat file: %1")
                                   .arg(QString::fromStdString(std::system_category().message(errno))));
    archive_entry_copy_stat(entry.get(), &status);

    const bool isLink = info.isSymLink();
    if (isLink) {
        archive_entry_set_filetype(entry.get(), AE_IFLNK);
        archive_entry_set_symlink_utf8(entry.get(), info.symLinkTarget().toUtf8().constData());
        archive_entry_set_size(entry.get(), 0);
        archive_entry_set_perm(entry.get(), posixPermissions(info.permissions()));
    } else if (info.isFile()) {
        archive_entry_set_filetype(entry.get(), AE_IFREG);
    } else {
        return std::unexpected(QStringLiteral("Unsupported file type: %1").arg(info.filePath()));
    }

    if (const int written = archive_write_header(m_archive, entry.get()); written != ARCHIVE_OK)
        return std::unexpected(writeFailure(
            written, QStringLiteral("Failed to write header: %1").arg(archiveWriterErrorText(m_archive))));

    if (!isLink) {
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return std::unexpected(QStringLiteral("Failed to open file: %1").arg(file.errorString()));
        char buffer[8192];
        while (!file.atEnd()) {
            const qint64 count = file.read(buffer, sizeof buffer);
            if (count < 0)
                return std::unexpected(QStringLiteral("Error reading file: %1").arg(file.errorString()));
            if (const la_ssize_t written = archive_write_data(m_archive, buffer, static_cast<size_t>(count)); written < 0)
                return std::unexpected(writeFailure(int(written), QStringLiteral("Error writing data to archive: %1")
                                                                      .arg(archiveWriterErrorText(m_archive))));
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
    if (const int written = archive_write_header(m_archive, entry.get()); written != ARCHIVE_OK)
        return std::unexpected(writeFailure(
            written, QStringLiteral("Failed to write header: %1").arg(archiveWriterErrorText(m_archive))));
    if (const la_ssize_t written = archive_write_data(m_archive, data.constData(), static_cast<size_t>(data.size()));
        written < 0)
        return std::unexpected(writeFailure(
            int(written), QStringLiteral("Error writing data to archive: %1").arg(archiveWriterErrorText(m_archive))));
    return {};
}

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
    if (const int written = archive_write_header(m_archive, entry.get()); written != ARCHIVE_OK)
        return std::unexpected(writeFailure(
            written, QStringLiteral("Failed to write header: %1").arg(archiveWriterErrorText(m_archive))));
    return {};
}

std::expected<void, QString> ArchiveWriter::addFile(ArchiveReader::File* file)
{
    return file->writeFile(m_archive, QString(), true);
}

std::expected<void, QString> ArchiveWriter::close()
{
    if (!m_archive)
        return {};
    QStringList errors;
    // The last bytes reach the file here: a failure is the file's.
    std::optional<QString> outputFailure;
    if (archive_write_close(m_archive) != ARCHIVE_OK) {
        const QString failure = writeFailure(ARCHIVE_FATAL, QString());
        outputFailure = failure;
        errors << QStringLiteral("close: %1").arg(archiveWriterErrorText(m_archive));
    }
    // The handle is gone after the release, so its text cannot be read then.
    if (archive_write_free(m_archive) != ARCHIVE_OK)
        errors << QStringLiteral("free: %1").arg(QStringLiteral("could not release the writer"));
    m_archive = nullptr;
    if (outputFailure)
        return std::unexpected(*outputFailure);
    if (!errors.isEmpty())
        return std::unexpected(
            QStringLiteral("Could not close writer for archive %1: %2").arg(m_filename, errors.join(QStringLiteral("; "))));
    return {};
}

}  // namespace VRKZip
