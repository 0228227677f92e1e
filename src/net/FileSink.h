#pragma once

#include "net/Sink.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Net {

// Streams the body into a temporary file beside the target; the target is
// replaced only by a complete body that every validator accepted. The file is
// made, the chunks hashed and written in order, and the finished file renamed
// on a writer thread, so the thread that runs the transfers only hands them
// over, a few hundred KB at a time (finalize() alone commits on the caller's
// thread).
class FileSink : public Sink {
public:
    explicit FileSink(const QString& filename);
    ~FileSink() override;

    std::expected<StartState, QString> init(QNetworkRequest& request) override;
    std::expected<void, QString> write(QByteArray& chunk) override;
    std::expected<void, QString> finalize(QNetworkReply& reply) override;
    void finalizeLater(QNetworkReply& reply, QObject* context,
                       std::function<void(std::expected<void, QString>)> then) override;
    void abort() override;
    bool hasLocalData() override;
    qint64 backlog() const override;
    void expectLength(qint64 length) override { m_expectedLength = length; }
    void whenWritten(QObject* context, qint64 limit, std::function<void()> then) override;
    bool diskFull() const override { return m_diskFull->load(); }
    bool refusedBody() const override { return m_tooLarge; }

protected:
    virtual std::expected<StartState, QString> initCache(QNetworkRequest& request);
    virtual std::expected<void, QString> finalizeCache(QNetworkReply& reply);

    QString filename;
    bool wroteAnyData = false;
    qint64 bytesWritten = 0;

private:
    struct Pipe;
    enum class HandOver { ToWriter, Here };
    // Queues the held chunks for the writer, or drains the queue on this
    // thread when no writer is at it; the writer's first failure, if any.
    // With finish, the drain then judges and commits the body (finish holds
    // the length check's failure, if any) and reports any failure itself.
    std::expected<void, QString> handOver(HandOver where, std::optional<QString> finish = std::nullopt);
    // The written body's outcome before it is committed: a failure, or
    // whether the target is to be replaced at all.
    std::expected<bool, QString> checkBody(QNetworkReply& reply);
    // Whether the reply's body replaces the target at all.
    bool isBodyToCommit(QNetworkReply& reply) const;
    // Why the body is not the length the reply declared; empty when it is.
    QString lengthFailure(QNetworkReply& reply) const;
    // Commits on the writer a body already written and checked here.
    void commitWritten(QNetworkReply& reply, QObject* context, std::function<void(std::expected<void, QString>)> then);
    // Has the writer tell then, on context's thread, how the commit went.
    void waitForCommit(QNetworkReply& reply, QObject* context, std::function<void(std::expected<void, QString>)> then);
    // Stops the writer for good and waits out the chunk it may be writing.
    void stopPipe();
    std::shared_ptr<Pipe> m_pipe;
    // Chunks not yet given to the writer, kept to hand over a few together.
    std::vector<QByteArray> m_held;
    qint64 m_heldBytes = 0;
    // The body's declared length, or -1.
    qint64 m_expectedLength = -1;
    // The tightest bound of the validators that keep the body in memory, for
    // this run (none: the body only streams to the file).
    std::optional<BodyLimit> m_memoryLimit;
    qint64 m_memoryBound = 0;
    bool m_tooLarge = false;
    // Counts the pipes stopped, so a commit's late answer for one that was stopped is dropped.
    quint64 m_pipeGeneration = 0;
    // Whether the last body failed for a full disk (set by its writer).
    std::shared_ptr<std::atomic<bool>> m_diskFull = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace Net
