#pragma once

#include "core/archives/ArchiveReader.h"

#include <QByteArray>
#include <QString>

#include <expected>
#include <memory>

struct archive;

namespace VRKZip {

struct ArchiveOutput;

// Writes one zip archive. Entries go in the order added; names are stored as
// given, so callers keep their own set when names must be unique.
class ArchiveWriter {
public:
    explicit ArchiveWriter(const QString& archiveName);
    virtual ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    std::expected<void, QString> open();
    // A file or link from disk.
    std::expected<void, QString> addFile(const QString& fileName, const QString& fileDest);
    // Bytes from memory, stored as a regular file with mode 0644.
    std::expected<void, QString> addFile(const QString& fileDest, const QByteArray& data);
    // The current entry of an archive being read, header and data as they are.
    std::expected<void, QString> addFile(ArchiveReader::File* file);
    // A symbolic link entry with the given target text, stored as it is.
    std::expected<void, QString> addLink(const QString& fileDest, const QString& linkTarget);
    std::expected<void, QString> close();

    // Whether the latest failure was the archive's own file failing to take
    // its bytes (a full disk, an I/O error), not a file being added: its
    // words then name the archive.
    bool outputFailed() const { return m_outputFailed; }
    // Whether open() made or emptied the file at the archive's name: before
    // that, whatever lies there is someone else's.
    bool outputOpened() const { return m_outputOpened; }

private:
    // A call's end: the archive's own file failing comes first (its words
    // name the archive), then the call's own failure in otherwise's words.
    std::expected<void, QString> checked(bool ok, const QString& otherwise);

    archive* m_archive = nullptr;
    std::unique_ptr<ArchiveOutput> m_output;
    bool m_outputFailed = false;
    bool m_outputOpened = false;
    QString m_filename;
    QString m_format = QStringLiteral("zip");
};

}  // namespace VRKZip
