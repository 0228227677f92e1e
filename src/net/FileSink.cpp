#include "net/FileSink.h"

#include "core/AtomicSave.h"
#include "core/FileSystem.h"
#include "net/DownloadSaveFile.h"
#include "net/Environment.h"
#include "net/NetLogging.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <pthread.h>

namespace Net {

// The chunks of one body on their way to the validators and the file. One
// drain at a time works through them in order on a writer thread.
struct FileSink::Pipe {
    QMutex queueLock;
    std::deque<QByteArray> queue;  // under queueLock
    qint64 queued = 0;  // bytes in the queue and in the chunk being written; under queueLock
    bool draining = false;  // under queueLock
    QString error;  // the first failed write; under queueLock
    // Told once the backlog is down to its limit, by a call posted to the
    // context's thread. The context owns the sink (or outlives it), and the
    // sink drops its waiters under queueLock before it goes, so no call is
    // posted to a context that is gone; one already posted dies with it.
    struct Waiter {
        qint64 limit;
        QObject* context;
        std::function<void()> then;
    };
    std::vector<Waiter> waiters;  // under queueLock

    // Held while a chunk is hashed and written: once stopped is set and this
    // lock taken, the drain touches neither the file nor the validators.
    QMutex workLock;
    std::atomic<bool> stopped = false;
    QString target;  // the sink's file name
    // Made and opened by the first chunk (or the commit of an empty body), so
    // neither the look at the target nor the new file costs the request's thread.
    std::unique_ptr<DownloadSaveFile> outputFile;  // the atomic writer of the body; under workLock
    bool opened = false;  // under workLock
    QList<std::shared_ptr<Validator>> validators;
    // Told the commit's outcome on the context's thread (the failure, if
    // any, and whether the commit itself failed); dropped when the sink stops.
    QObject* committedContext = nullptr;  // under queueLock
    std::function<void(QString, bool)> committed;  // under queueLock
    // Set once the body has ended, when every validator judges the body
    // alone: after the last chunk the drain judges and commits the body, so
    // the end takes one hand-over and one answer. Holds the failure of the
    // length check made when the reply ended, or nothing.
    std::optional<QString> finish;  // under queueLock
    // Set when a step failed for a full disk; shared with the sink, which
    // outlives its pipes.
    std::shared_ptr<std::atomic<bool>> diskFull;

    // The words for a failed step of the file: a full disk is said as such.
    QString fileFailure(const QString& otherwise)
    {
        const int errnum = outputFile ? outputFile->lastErrno() : 0;
        if (!FS::isDiskFull(errnum))
            return otherwise;
        if (diskFull)
            diskFull->store(true);
        return FS::diskFullText(target + QStringLiteral(" could not be written"), errnum);
    }

    // Creates the temporary file once; the failure's text, or empty. Call with workLock held.
    QString open()
    {
        if (opened)
            return outputFile ? QString() : QStringLiteral("Could not open %1 for writing").arg(target);
        opened = true;
        outputFile = std::make_unique<DownloadSaveFile>(target);
        // The folder usually exists already (a job fills a few folders with
        // many files), so it is only created when the first attempt fails.
        if (outputFile->openTemporary())
            return {};
        if (!FS::ensureFilePathExists(target)) {
            outputFile.reset();
            return QStringLiteral("Could not create folder");
        }
        // Resolved again: the target may be a link that only resolves now.
        outputFile = std::make_unique<DownloadSaveFile>(target);
        if (!outputFile->openTemporary()) {
            const QString error = fileFailure(
                QStringLiteral("Could not open %1 for writing: %2").arg(target, outputFile->errorString()));
            outputFile.reset();
            return error;
        }
        return {};
    }

    // Renames the complete body over the target; the failure's text, or empty.
    // Call with workLock held.
    QString commit()
    {
        if (stopped)
            return QStringLiteral("Failed to commit changes to %1: %2").arg(target, QStringLiteral("Aborted"));
        if (QString failed = open(); !failed.isEmpty())
            return failed;
        QString error;
        if (!outputFile->commit()) {
            error = fileFailure(
                QStringLiteral("Failed to commit changes to %1: %2").arg(target, outputFile->errorString()));
            outputFile->cancelWriting();
        }
        outputFile.reset();
        return error;
    }

    // Tells the commit's outcome to whoever waits for it, once.
    void tellCommitted(const QString& failure, bool commitFailed)
    {
        QMutexLocker locker(&queueLock);
        if (!committed)
            return;
        QMetaObject::invokeMethod(
            committedContext, [told = std::move(committed), failure, commitFailed] { told(failure, commitFailed); },
            Qt::QueuedConnection);
        committed = nullptr;
    }

    // Judges the written body and commits it, in the order the request's
    // thread checks a body whose validators need the reply.
    void finishBody(const QString& lengthFailure)
    {
        QString failure;
        {
            QMutexLocker locker(&queueLock);
            failure = error;
        }
        bool commitFailed = false;
        if (failure.isEmpty()) {
            // Stopping clears the validators under this lock.
            QMutexLocker work(&workLock);
            for (const auto& validator : validators) {
                if (auto verdict = validator->judgeBody(); !verdict) {
                    failure = verdict.error();
                    break;
                }
            }
            if (failure.isEmpty())
                failure = lengthFailure;
            if (failure.isEmpty()) {
                failure = commit();
                commitFailed = !failure.isEmpty();
            }
        }
        tellCommitted(failure, commitFailed);
    }

    // Wakes the waiters whose limit holds now; call with queueLock held.
    void releaseWaiters()
    {
        for (auto it = waiters.begin(); it != waiters.end();) {
            if (queued <= it->limit) {
                QMetaObject::invokeMethod(it->context, std::move(it->then), Qt::QueuedConnection);
                it = waiters.erase(it);
            } else {
                ++it;
            }
        }
    }

    static void drain(const std::shared_ptr<Pipe>& pipe)
    {
        for (;;) {
            QByteArray chunk;
            std::optional<QString> finish;
            {
                QMutexLocker locker(&pipe->queueLock);
                if (pipe->queue.empty() && !pipe->finish) {
                    pipe->draining = false;
                    pipe->releaseWaiters();
                    return;
                }
                if (pipe->queue.empty()) {
                    finish = std::exchange(pipe->finish, std::nullopt);
                } else {
                    chunk = std::move(pipe->queue.front());
                    pipe->queue.pop_front();
                }
            }
            if (finish) {
                pipe->finishBody(*finish);
                continue;
            }
            QString failure;
            {
                QMutexLocker work(&pipe->workLock);
                if (!pipe->stopped) {
                    failure = pipe->open();
                    if (failure.isEmpty()) {
                        for (const auto& validator : pipe->validators)
                            validator->write(chunk);
                        if (pipe->outputFile->write(chunk) != chunk.size()) {
                            failure = pipe->fileFailure(
                                QStringLiteral("Failed writing into %1: %2")
                                    .arg(pipe->target, pipe->outputFile->error() != QFileDevice::NoError
                                                           ? pipe->outputFile->errorString()
                                                           : QStringLiteral("Write failed")));
                        }
                    }
                    if (!failure.isEmpty())
                        pipe->stopped = true;
                }
            }
            QMutexLocker locker(&pipe->queueLock);
            pipe->queued -= chunk.size();
            if (!failure.isEmpty() && pipe->error.isEmpty())
                pipe->error = failure;
            pipe->releaseWaiters();
        }
    }
};

namespace {

// After the first, chunks are held back until this much is waiting: every
// hand-over may wake a writer, and HTTP/2 delivers a body in pieces of 16 KB.
constexpr qint64 kHandOverBytes = 256 * 1024;

// The sinks' own few threads: a long job on the worker pool must not hold up
// downloads. They are plain threads, joined when the application object goes
// (or at exit when there was none). QThread::wait() would return before the
// thread has run its thread-local clean-up, which frees what Qt keeps per
// thread; a joined thread has finished it.
// They run at the normal policy. Under SCHED_IDLE they would give their core
// to the network and GUI threads at once, and a pack of many small files
// sometimes downloads faster on a few busy cores, but with every core taken
// by other programs (a game, a build) the writers would get almost no CPU
// and the install would crawl; a writer starved while it holds a lock the
// GUI thread takes would freeze the window, and an unprivileged thread
// cannot leave that policy. SCHED_BATCH (no wake-up preemption) gained
// nothing.
class WriterThreads {
public:
    static WriterThreads& instance()
    {
        static WriterThreads threads;
        return threads;
    }

    ~WriterThreads()
    {
        stop();
        s_gone = true;
    }

    void start(std::function<void()> job)
    {
        {
            std::unique_lock lock(m_lock);
            if (!m_stopping) {
                if (!m_stopsWithApplication && QCoreApplication::instance()) {
                    m_stopsWithApplication = true;
                    qAddPostRoutine(&WriterThreads::stopInstance);
                }
                m_jobs.push_back(std::move(job));
                // Another writer only for a backlog: each one woken costs the
                // caller a system call and takes a core, and writers in one
                // folder mostly wait for each other on its lock. A job costs
                // tens of microseconds, so a few may wait for a busy writer.
                const qsizetype awake = qsizetype(m_threads.size()) - (m_idle - m_waking);
                if (qsizetype(m_jobs.size()) <= awake * kJobsPerWriter)
                    return;
                if (m_idle <= m_waking) {
                    if (qsizetype(m_threads.size()) < m_maxThreads)
                        m_threads.emplace_back([this] { work(); });
                    return;
                }
                // Woken after the lock is let go, or it wakes only to wait
                // for the lock (two wake-ups for one job).
                ++m_waking;
                lock.unlock();
                m_wake.notify_one();
                return;
            }
        }
        // Being stopped: nothing may start a thread that would not be joined.
        job();
    }

    // Runs what is queued, then joins every thread. Later jobs start threads anew.
    void stop()
    {
        std::vector<std::thread> threads;
        {
            std::unique_lock lock(m_lock);
            if (m_threads.empty()) {
                m_stopsWithApplication = false;
                return;
            }
            m_stopping = true;
            threads.swap(m_threads);
            m_wake.notify_all();
        }
        for (auto& thread : threads)
            thread.join();
        std::unique_lock lock(m_lock);
        m_stopping = false;
        m_stopsWithApplication = false;
    }

private:
    WriterThreads() : m_maxThreads(qBound(2, QThread::idealThreadCount(), 6)) {}

    // An application object that outlives the statics finds them gone.
    static void stopInstance()
    {
        if (!s_gone)
            instance().stop();
    }

    static inline std::atomic<bool> s_gone = false;
    // Jobs that may wait for each awake writer before another one is woken.
    static constexpr qsizetype kJobsPerWriter = 2;

    void work()
    {
        pthread_setname_np(pthread_self(), "FileSinkWriter");
        std::unique_lock lock(m_lock);
        for (;;) {
            if (!m_jobs.empty()) {
                std::function<void()> job = std::move(m_jobs.front());
                m_jobs.pop_front();
                lock.unlock();
                job();
                job = nullptr;  // what it holds goes before the lock is taken again
                lock.lock();
                continue;
            }
            if (m_stopping)
                return;
            ++m_idle;
            m_wake.wait(lock);
            --m_idle;
            if (m_waking > 0)
                --m_waking;
        }
    }

    const qsizetype m_maxThreads;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;  // under m_lock
    std::vector<std::thread> m_threads;  // under m_lock
    qsizetype m_idle = 0;  // threads waiting for a job; under m_lock
    qsizetype m_waking = 0;  // of those, told to wake and not up yet; under m_lock
    bool m_stopping = false;  // under m_lock
    bool m_stopsWithApplication = false;  // a post routine will stop them; under m_lock
};

}  // namespace

FileSink::FileSink(const QString& filename) : filename(filename) {}

FileSink::~FileSink()
{
    stopPipe();
}

void FileSink::stopPipe()
{
    if (!m_pipe)
        return;
    ++m_pipeGeneration;
    m_pipe->stopped = true;
    std::unique_ptr<DownloadSaveFile> file;
    {
        // At most the chunk being written; nothing after it. The validators
        // are let go here, so none is destroyed on a writer thread.
        QMutexLocker work(&m_pipe->workLock);
        m_pipe->validators.clear();
        file = std::move(m_pipe->outputFile);
    }
    {
        QMutexLocker locker(&m_pipe->queueLock);
        m_pipe->waiters.clear();  // nobody is called any more
        m_pipe->committed = nullptr;
    }
    m_pipe.reset();
    m_held.clear();
    m_heldBytes = 0;
    // A body that was not committed: its temporary file goes, the target stays.
    file.reset();
}

qint64 FileSink::backlog() const
{
    if (!m_pipe)
        return 0;
    QMutexLocker locker(&m_pipe->queueLock);
    return m_pipe->queued + m_heldBytes;
}

std::expected<void, QString> FileSink::handOver(HandOver where, std::optional<QString> finish)
{
    QMutexLocker locker(&m_pipe->queueLock);
    // With the body's end, a failure is the end's to report.
    if (!m_pipe->error.isEmpty() && !finish) {
        m_held.clear();
        m_heldBytes = 0;
        return std::unexpected(m_pipe->error);
    }
    for (auto& chunk : m_held)
        m_pipe->queue.push_back(std::move(chunk));
    m_pipe->queued += m_heldBytes;
    m_held.clear();
    m_heldBytes = 0;
    if (finish)
        m_pipe->finish = std::move(finish);
    if (m_pipe->draining || (m_pipe->queue.empty() && !m_pipe->finish))
        return {};
    m_pipe->draining = true;
    // The drain takes the queue's lock itself.
    locker.unlock();
    if (where == HandOver::ToWriter)
        WriterThreads::instance().start([pipe = m_pipe] { Pipe::drain(pipe); });
    else
        Pipe::drain(m_pipe);
    return {};
}

void FileSink::whenWritten(QObject* context, qint64 limit, std::function<void()> then)
{
    if (!m_pipe) {
        then();
        return;
    }
    // A failure stays the pipe's, for the commit to report.
    (void)handOver(HandOver::ToWriter);
    QMutexLocker locker(&m_pipe->queueLock);
    if (m_pipe->queued <= limit) {
        locker.unlock();
        then();
        return;
    }
    m_pipe->waiters.push_back(Pipe::Waiter{ limit, context, std::move(then) });
}

std::expected<Sink::StartState, QString> FileSink::init(QNetworkRequest& request)
{
    m_tooLarge = false;
    auto start = initCache(request);
    if (!start || *start != StartState::Proceed)
        return start;

    if (filename.isEmpty()) {
        qCCritical(taskNetLogC) << "Could not create folder for " + filename;
        return std::unexpected(QStringLiteral("Could not create folder"));
    }
    stopPipe();
    wroteAnyData = false;
    bytesWritten = 0;
    m_expectedLength = -1;
    m_memoryLimit.reset();
    for (const auto& validator : validators) {
        const std::optional<BodyLimit> limit = validator->keepsBodyUpTo();
        if (!limit)
            continue;
        const qint64 bound = Environment::get()->inMemoryBodyLimit(limit->kind);
        if (!m_memoryLimit || bound < m_memoryBound) {
            m_memoryLimit = limit;
            m_memoryBound = bound;
        }
    }
    initAllValidators(request);
    // The temporary file is made by the writer with the first chunk.
    m_pipe = std::make_shared<Pipe>();
    m_pipe->target = filename;
    m_diskFull->store(false);
    m_pipe->diskFull = m_diskFull;
    m_pipe->validators = validators;
    return StartState::Proceed;
}

std::expected<void, QString> FileSink::write(QByteArray& chunk)
{
    // Built only for a failure: this runs for every chunk on the request's thread.
    QString error;
    if (!m_pipe) {
        error = QStringLiteral("Failed writing into %1: %2").arg(filename, QStringLiteral("Nothing to write into"));
    } else if (m_memoryLimit && (m_expectedLength > m_memoryBound || bytesWritten + chunk.size() > m_memoryBound)) {
        // A body declared past the bound stops before it takes any room.
        m_tooLarge = true;
        error = bodyTooLarge(*m_memoryLimit, m_memoryBound);
    } else {
        if (!chunk.isEmpty()) {
            m_held.push_back(chunk);
            m_heldBytes += chunk.size();
            wroteAnyData = true;
            bytesWritten += chunk.size();
        }
        // The first chunk goes at once, so the writer makes the file while
        // the rest comes. A body declared small goes whole at its end: one
        // hand-over, and one writer woken, instead of two.
        const bool handedAny = bytesWritten > m_heldBytes;
        const bool smallBody = m_expectedLength >= 0 && m_expectedLength < kHandOverBytes;
        if (m_heldBytes < kHandOverBytes && (handedAny || smallBody))
            return {};
        auto handed = handOver(HandOver::ToWriter);
        if (handed)
            return {};
        error = handed.error();
    }
    qCCritical(taskNetLogC) << error;
    stopPipe();
    wroteAnyData = false;
    return std::unexpected(error);
}

std::expected<bool, QString> FileSink::checkBody(QNetworkReply& reply)
{
    // Called once the writer is done (see whenWritten); only a failure is left to read.
    if (m_pipe) {
        QString failure;
        {
            QMutexLocker locker(&m_pipe->queueLock);
            failure = m_pipe->error;
            if (failure.isEmpty() && (m_pipe->queued > 0 || m_heldBytes > 0))
                failure = QStringLiteral("Failed writing into %1: %2").arg(filename, "The body was not written yet");
        }
        if (!failure.isEmpty()) {
            stopPipe();
            return std::unexpected(failure);
        }
    }
    if (!isBodyToCommit(reply))
        return false;
    if (auto valid = finalizeAllValidators(reply); !valid)
        return std::unexpected(valid.error());
    if (QString failure = lengthFailure(reply); !failure.isEmpty())
        return std::unexpected(failure);
    if (!m_pipe) {
        return std::unexpected(
            QStringLiteral("Failed to commit changes to %1: %2").arg(filename, QStringLiteral("nothing was written")));
    }
    return true;
}

bool FileSink::isBodyToCommit(QNetworkReply& reply) const
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status == 200 || status == 203 || wroteAnyData;
}

QString FileSink::lengthFailure(QNetworkReply& reply) const
{
    // A body that ended early must not replace the target. Only checked for
    // identity transfers: a decompressed body differs from Content-Length.
    const QVariant announced = reply.header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && !reply.hasRawHeader("Content-Encoding") && announced.toLongLong() != bytesWritten &&
        reply.operation() != QNetworkAccessManager::HeadOperation) {
        return QStringLiteral("Incomplete download of %1: received %2 of %3 bytes")
            .arg(filename)
            .arg(bytesWritten)
            .arg(announced.toLongLong());
    }
    return {};
}

std::expected<void, QString> FileSink::finalize(QNetworkReply& reply)
{
    // What is held is written here when the writer is idle; a failure stays the pipe's.
    if (m_pipe)
        (void)handOver(HandOver::Here);
    auto commit = checkBody(reply);
    if (!commit)
        return std::unexpected(commit.error());
    if (*commit) {
        QString failure;
        {
            QMutexLocker work(&m_pipe->workLock);
            failure = m_pipe->commit();
        }
        if (!failure.isEmpty()) {
            stopPipe();
            qCCritical(taskNetLogC) << failure;
            return std::unexpected(failure);
        }
    }
    stopPipe();
    return finalizeCache(reply);
}

void FileSink::finalizeLater(QNetworkReply& reply, QObject* context,
                             std::function<void(std::expected<void, QString>)> then)
{
    const auto bodyAlone = [](const auto& validator) { return validator->judgesBodyAlone(); };
    const bool judgedByWriter = m_pipe && std::all_of(validators.cbegin(), validators.cend(), bodyAlone);
    if (!judgedByWriter) {
        // The validators see the reply here, once the writer is done.
        QPointer<QNetworkReply> answered(&reply);
        whenWritten(context, 0, [this, answered, context, then = std::move(then)]() mutable {
            if (!answered) {
                then(std::unexpected(QStringLiteral("The download ended before its file was saved")));
                return;
            }
            commitWritten(*answered, context, std::move(then));
        });
        return;
    }
    if (!isBodyToCommit(reply)) {
        // Nothing was handed over, so nothing can have failed on the way.
        stopPipe();
        then(finalizeCache(reply));
        return;
    }
    // The writer judges and commits the body after its last chunk: one
    // hand-over, which a writer still at the body takes without a wake-up.
    waitForCommit(reply, context, std::move(then));
    (void)handOver(HandOver::ToWriter, lengthFailure(reply));
}

void FileSink::waitForCommit(QNetworkReply& reply, QObject* context,
                             std::function<void(std::expected<void, QString>)> then)
{
    const quint64 generation = m_pipeGeneration;
    // The reply may go (with its network manager) before the writer is done.
    QPointer<QNetworkReply> answered(&reply);
    QMutexLocker locker(&m_pipe->queueLock);
    m_pipe->committedContext = context;
    m_pipe->committed = [this, generation, answered, then = std::move(then)](const QString& failure, bool failedHere) {
        if (generation != m_pipeGeneration)
            return;  // stopped (aborted) since
        stopPipe();
        if (!failure.isEmpty()) {
            if (failedHere)
                qCCritical(taskNetLogC) << failure;
            then(std::unexpected(failure));
            return;
        }
        if (!answered) {
            then(std::unexpected(QStringLiteral("The download ended before its file was saved")));
            return;
        }
        then(finalizeCache(*answered));
    };
}

void FileSink::commitWritten(QNetworkReply& reply, QObject* context,
                             std::function<void(std::expected<void, QString>)> then)
{
    auto commit = checkBody(reply);
    if (!commit) {
        then(std::unexpected(commit.error()));
        return;
    }
    if (!*commit) {
        stopPipe();
        then(finalizeCache(reply));
        return;
    }
    // The rename (and, for an empty body, the new file) is the writer's: a job
    // commits thousands of files and each costs the request's thread a hold.
    waitForCommit(reply, context, std::move(then));
    WriterThreads::instance().start([pipe = m_pipe] {
        QString failure;
        {
            QMutexLocker work(&pipe->workLock);
            failure = pipe->commit();
        }
        pipe->tellCommitted(failure, !failure.isEmpty());
    });
}

void FileSink::abort()
{
    stopPipe();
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
