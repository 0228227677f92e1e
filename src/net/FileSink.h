#pragma once

#include "net/Sink.h"

#include <memory>

namespace Net {

class DownloadSaveFile;

// Streams the body into a temporary file beside the target; the target is
// replaced only by a complete body that every validator accepted. The chunks
// are hashed and written in order on a writer thread, so the thread that runs
// the transfers only hands them over.
class FileSink : public Sink {
public:
    explicit FileSink(const QString& filename);
    ~FileSink() override;

    std::expected<StartState, QString> init(QNetworkRequest& request) override;
    std::expected<void, QString> write(QByteArray& chunk) override;
    std::expected<void, QString> finalize(QNetworkReply& reply) override;
    void abort() override;
    bool hasLocalData() override;
    qint64 backlog() const override;
    void whenWritten(QObject* context, qint64 limit, std::function<void()> then) override;

protected:
    virtual std::expected<StartState, QString> initCache(QNetworkRequest& request);
    virtual std::expected<void, QString> finalizeCache(QNetworkReply& reply);

    QString filename;
    bool wroteAnyData = false;
    qint64 bytesWritten = 0;
    std::unique_ptr<DownloadSaveFile> outputFile;

private:
    struct Pipe;
    // Stops the writer for good and waits out the chunk it may be writing.
    void stopPipe();
    std::shared_ptr<Pipe> m_pipe;
};

}  // namespace Net
