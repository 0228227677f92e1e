#include "net/FileSink.h"

#include "core/FileSystem.h"
#include "net/DownloadSaveFile.h"
#include "net/NetLogging.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace Net {

FileSink::FileSink(const QString& filename) : filename(filename) {}

FileSink::~FileSink() = default;

std::expected<Sink::StartState, QString> FileSink::init(QNetworkRequest& request)
{
    auto start = initCache(request);
    if (!start || *start != StartState::Proceed)
        return start;

    if (filename.isEmpty()) {
        qCCritical(taskNetLogC) << "Could not create folder for " + filename;
        return std::unexpected(QStringLiteral("Could not create folder"));
    }
    wroteAnyData = false;
    bytesWritten = 0;
    outputFile = std::make_unique<DownloadSaveFile>(filename);
    // The folder usually exists already (a job fills a few folders with many
    // files), so it is only created when the first attempt to open fails.
    if (!outputFile->openTemporary()) {
        if (!FS::ensureFilePathExists(filename)) {
            qCCritical(taskNetLogC) << "Could not create folder for " + filename;
            outputFile.reset();
            return std::unexpected(QStringLiteral("Could not create folder"));
        }
        // Resolved again: the target may be a link that only resolves now.
        outputFile = std::make_unique<DownloadSaveFile>(filename);
    }
    if (!outputFile->isOpen() && !outputFile->openTemporary()) {
        const QString error = QStringLiteral("Could not open %1 for writing: %2").arg(filename, outputFile->errorString());
        qCCritical(taskNetLogC) << error;
        outputFile.reset();
        return std::unexpected(error);
    }
    initAllValidators(request);
    return StartState::Proceed;
}

std::expected<void, QString> FileSink::write(QByteArray& chunk)
{
    writeAllValidators(chunk);
    if (outputFile && outputFile->write(chunk) == chunk.size()) {
        wroteAnyData = true;
        bytesWritten += chunk.size();
        return {};
    }
    const QString reason = outputFile && !outputFile->errorString().isEmpty() && outputFile->error() != QFileDevice::NoError
                               ? outputFile->errorString()
                               : QStringLiteral("Validators failed");
    const QString error = QStringLiteral("Failed writing into %1: %2").arg(filename, reason);
    qCCritical(taskNetLogC) << error;
    if (outputFile)
        outputFile->cancelWriting();
    outputFile.reset();
    wroteAnyData = false;
    return std::unexpected(error);
}

std::expected<void, QString> FileSink::finalize(QNetworkReply& reply)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 200 || status == 203 || wroteAnyData) {
        if (auto valid = finalizeAllValidators(reply); !valid)
            return valid;
        // A body that ended early must not replace the target. Only checked for
        // identity transfers: a decompressed body differs from Content-Length.
        const QVariant announced = reply.header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid() && !reply.hasRawHeader("Content-Encoding") && announced.toLongLong() != bytesWritten &&
            reply.operation() != QNetworkAccessManager::HeadOperation) {
            return std::unexpected(QStringLiteral("Incomplete download of %1: received %2 of %3 bytes")
                                       .arg(filename)
                                       .arg(bytesWritten)
                                       .arg(announced.toLongLong()));
        }
        if (!outputFile) {
            return std::unexpected(QStringLiteral("Failed to commit changes to %1: %2")
                                       .arg(filename, QStringLiteral("nothing was written")));
        }
        if (!outputFile->commit()) {
            const QString error =
                QStringLiteral("Failed to commit changes to %1: %2").arg(filename, outputFile->errorString());
            qCCritical(taskNetLogC) << error;
            outputFile->cancelWriting();
            outputFile.reset();
            return std::unexpected(error);
        }
    }
    outputFile.reset();
    return finalizeCache(reply);
}

void FileSink::abort()
{
    if (outputFile) {
        outputFile->cancelWriting();
        outputFile.reset();
    }
    abortAllValidators();
}

bool FileSink::hasLocalData()
{
    const QFileInfo info(filename);
    return info.exists() && info.size() != 0;
}

std::expected<Sink::StartState, QString> FileSink::initCache(QNetworkRequest&)
{
    return StartState::Proceed;
}

std::expected<void, QString> FileSink::finalizeCache(QNetworkReply&)
{
    return {};
}

}  // namespace Net
