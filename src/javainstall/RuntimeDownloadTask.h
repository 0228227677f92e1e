#pragma once

#include "tasks/Task.h"
#include "net/NetJob.h"
#include "tasks/TaskStepProgress.h"

#include <QCryptographicHash>
#include <QFutureWatcher>
#include <QHash>
#include <QUrl>

#include <atomic>
#include <expected>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace Java {

class StagingFolder;

// a + b for counts of bytes a server gave, held at the largest value.
inline qint64 addBytes(qint64 a, qint64 b)
{
    return b > std::numeric_limits<qint64>::max() - a ? std::numeric_limits<qint64>::max() : a + b;
}

// Common ground of the runtime downloads. A runtime is built in a private
// staging folder beside its target and renamed into place only once complete
// and checked, so a partial runtime never sits at the target. Any failure or
// abort removes the staging folder, and each run removes the staging folders
// that downloads killed before their clean-up left; an existing runtime at
// the target is replaced only by a complete one.
class RuntimeDownloadTask : public Task {
    Q_OBJECT
public:
    RuntimeDownloadTask(QUrl url, QString finalPath, QString checksumType, QString checksumHash);
    ~RuntimeDownloadTask() override;

    bool canAbort() const override { return true; }
    bool abort() override;

    // "sha1", "sha256", ... (any case); nothing for an unknown name.
    static std::optional<QCryptographicHash::Algorithm> checksumAlgorithm(const QString& type);
    // A runtime name that makes one plain folder: no separators, not "." or "..".
    static bool isPlainRuntimeName(const QString& name);

protected:
    // Called with the staging folder ready and the checksum known.
    virtual void startDownload() = 0;

    // Where the runtime is put together, and beside it room for other files.
    QString runtimeFolder() const;
    QString workFolder() const { return m_workFolder; }

    // Runs a download job; ends this task on its failure or abort. Its
    // progress is in bytes, out of expectedBytes when known (else out of
    // what the servers announce).
    void runJob(NetJob::Ptr job, std::function<void()> onSucceeded, qint64 expectedBytes = -1);

    // Off the GUI thread: completes the runtime (build returns its root, a
    // folder inside the work folder), then moves it to the target.
    using Build = std::function<std::expected<QString, QString>(const std::atomic_bool& cancelled)>;
    void finishOnWorker(Build build);

    void failAndClean(const QString& reason);

    const QUrl m_url;
    const QString m_finalPath;
    const QString m_checksumType;
    const QString m_checksumHash;
    QCryptographicHash::Algorithm m_algorithm = QCryptographicHash::Sha1;

private:
    void executeTask() final;
    enum class End { Succeeded, Failed, Aborted };
    void cleanUpThenEnd(End end, const QString& reason = {});
    void countBytes(const TaskStepProgress& step, qint64 expectedBytes);

    QString m_workFolder;
    // Held while the work folder is in use, shared with the workers that
    // delete it, so other downloads leave it alone until it is gone.
    std::shared_ptr<StagingFolder> m_staging;
    NetJob::Ptr m_job;
    // Received and announced bytes of each request of the running job.
    QHash<QUuid, std::pair<qint64, qint64>> m_stepBytes;
    // The running step's own status, before the bytes are counted onto it.
    QString m_stepStatus;
    std::shared_ptr<std::atomic_bool> m_cancelled = std::make_shared<std::atomic_bool>(false);
    QFutureWatcher<std::expected<void, QString>> m_worker;
    bool m_ending = false;
};

}  // namespace Java
