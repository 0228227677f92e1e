// Walks every entry of arbitrary bytes and reads its data, as an extraction would.
#include "core/archives/ArchiveReader.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryFile* file = [] {
        // Warnings about damaged input are the expected case here.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        auto* f = new QTemporaryFile;
        f->open();
        return f;
    }();
    file->resize(0);
    file->seek(0);
    file->write(reinterpret_cast<const char*>(data), qint64(size));
    file->flush();

    VRKZip::ArchiveReader reader(file->fileName());
    (void)reader.collectFiles(false);
    (void)reader.parse([](VRKZip::ArchiveReader::File* entry) -> std::expected<void, QString> {
        (void)entry->filename();
        (void)entry->dateTime();
        (void)entry->isFile();
        if (auto bytes = entry->readAll(); !bytes)
            return std::unexpected(bytes.error());
        return {};
    });
    for (const QString& path : reader.getFiles())
        (void)reader.exists(path);
    return 0;
}
