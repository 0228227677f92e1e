/*
 * Carries a runtime download from the checks on its arguments to the final rename, while a
 * subclass supplies the transfer through startDownload. That step uses runJob for network work and
 * finishOnWorker for the last disk work. Once staging exists, success, failure and abort all pass
 * through cleanUpThenEnd, which deletes the staging folder before it emits the result. m_ending
 * lets only the first ending count, and the shared m_cancelled flag stays valid for a worker that
 * outlives the task.
 */
#include "javainstall/RuntimeDownloadTask.h"

#include "core/FileSystem.h"
#include "core/StringUtils.h"
#include "javainstall/JavaLogging.h"
#include "javainstall/StagingFolder.h"
#include "core/WorkerPool.h"

#include <QDir>
#include <QFileInfo>
#include <QtConcurrent>

namespace Java {

namespace {
bool existsOnDisk(const QString& path)
{
    // exists() follows links and reports a dangling one as missing, yet such a link still occupies
    // the target's name.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Moves the finished runtime to the target; an earlier runtime there is moved
// aside first and comes back when the move fails.
std::expected<void, QString> putInPlace(const QString& built, const QString& target, const QString& workFolder)
{
    // Kept inside the work folder, the earlier runtime disappears with it in the clean-up after a
    // success.
    const QString previous = FS::combinePath(workFolder, QStringLiteral("previous"));
    const bool hadPrevious = existsOnDisk(target);
    if (hadPrevious && !QDir().rename(target, previous))
        return std::unexpected(QObject::tr("Could not replace the Java runtime at %1").arg(target));
    if (!QDir().rename(built, target)) {
        if (hadPrevious)
            QDir().rename(previous, target);
        return std::unexpected(QObject::tr("Could not move the Java runtime to %1").arg(target));
    }
    return {};
}
}  // namespace

RuntimeDownloadTask::RuntimeDownloadTask(QUrl url, QString finalPath, QString checksumType, QString checksumHash)
    : m_url(std::move(url)),
      m_finalPath(std::move(finalPath)),
      m_checksumType(std::move(checksumType)),
      m_checksumHash(std::move(checksumHash))
{}

RuntimeDownloadTask::~RuntimeDownloadTask()
{
    // A worker still in its build step sees this flag afterwards and deletes the work folder
    // itself.
    m_cancelled->store(true);
    if (m_job) {
        // Disconnected before the abort, so the job's signals cannot start a clean-up in a task
        // being destroyed.
        m_job->disconnect(this);
        m_job->abort();
    }
    m_worker.disconnect(this);
    // Whatever was built stays no longer than this task.
    if (!m_workFolder.isEmpty() && !m_worker.isRunning())
        (void)QtConcurrent::run(workerPool(), [folder = m_workFolder, held = m_staging] { FS::deletePath(folder); });
}

std::optional<QCryptographicHash::Algorithm> RuntimeDownloadTask::checksumAlgorithm(const QString& type)
{
    // Only the case is evened out: "SHA256" is known, "SHA-256" is not.
    const QString name = type.toLower();
    if (name == QLatin1String("sha1"))
        return QCryptographicHash::Sha1;
    if (name == QLatin1String("sha256"))
        return QCryptographicHash::Sha256;
    if (name == QLatin1String("sha512"))
        return QCryptographicHash::Sha512;
    if (name == QLatin1String("md5"))
        return QCryptographicHash::Md5;
    return std::nullopt;
}

bool RuntimeDownloadTask::isPlainRuntimeName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString RuntimeDownloadTask::runtimeFolder() const
{
    return FS::combinePath(m_workFolder, QStringLiteral("runtime"));
}

void RuntimeDownloadTask::executeTask()
{
    // An aborted earlier run leaves both flags set; without this reset a new run would ignore its
    // job's results.
    m_ending = false;
    m_cancelled->store(false);
    m_workFolder.clear();

    const QFileInfo target(m_finalPath);
    // For "java/../x" the file name is the plain "x", so only the look at the segments catches the
    // "..". A trailing slash gives an empty file name and is refused too.
    const QStringList segments = QDir::fromNativeSeparators(m_finalPath).split(QLatin1Char('/'));
    if (m_finalPath.isEmpty() || segments.contains(QStringLiteral("..")) || !isPlainRuntimeName(target.fileName())) {
        emitFailed(tr("Invalid Java runtime folder: %1").arg(m_finalPath));
        return;
    }
    if (m_checksumType.isEmpty() || m_checksumHash.isEmpty()) {
        emitFailed(tr("The Java runtime has no checksum to verify it with."));
        return;
    }
    const auto algorithm = checksumAlgorithm(m_checksumType);
    if (!algorithm) {
        emitFailed(tr("Unknown checksum type for the Java runtime: %1").arg(m_checksumType));
        return;
    }
    m_algorithm = *algorithm;

    const QString parent = target.absolutePath();
    if (!FS::ensureFolderPathExists(parent)) {
        emitFailed(tr("Could not create the Java folder %1").arg(parent));
        return;
    }
    auto staging = StagingFolder::create(parent, target.fileName());
    if (!staging || !QDir().mkdir(FS::combinePath(staging->path(), QStringLiteral("runtime")))) {
        // m_workFolder is not set yet, so the usual clean-up would not know of this folder.
        if (staging)
            FS::deletePath(staging->path());
        emitFailed(tr("Could not create a staging folder in %1").arg(parent));
        return;
    }
    // The path is read before the next line moves the staging object away.
    m_workFolder = staging->path();
    m_staging = std::make_shared<StagingFolder>(std::move(*staging));
    // Downloads killed before their clean-up left their staging behind; the
    // folders other downloads are filling now are held and stay.
    (void)QtConcurrent::run(workerPool(), [parent] { removeAbandonedStaging(parent); });
    startDownload();
}

void RuntimeDownloadTask::runJob(NetJob::Ptr job, std::function<void()> onSucceeded, qint64 expectedBytes)
{
    m_job = job;
    // A task may run several jobs in turn, and the bytes of the last one must not count towards
    // this one.
    m_stepBytes.clear();
    // The job's own progress counts files, and a runtime's thousands of small
    // ones finish long before its few large ones: the bar counts bytes.
    setProgress(0, expectedBytes > 0 ? expectedBytes : 0);
    // The job's status counts files too: the text counts bytes, as the bar.
    m_stepStatus = getStatus();
    connect(job.get(), &Task::stepProgress, this,
            [this, expectedBytes](const TaskStepProgress& step) { countBytes(step, expectedBytes); });
    connect(job.get(), &Task::details, this, &Task::setDetails);
    connect(job.get(), &Task::succeeded, this, [this, onSucceeded = std::move(onSucceeded)] {
        // Released before the callback, which may call runJob again: a later reset would drop the
        // new job.
        m_job.reset();
        if (isRunning() && !m_ending)
            onSucceeded();
    });
    connect(job.get(), &Task::failed, this, [this](const QString& reason) { failAndClean(reason); });
    connect(job.get(), &Task::aborted, this, [this] {
        if (!m_ending)
            cleanUpThenEnd(End::Aborted);
    });
    // Started only after the connections are made, so an early signal is not lost.
    job->start();
}

void RuntimeDownloadTask::countBytes(const TaskStepProgress& step, qint64 expectedBytes)
{
    auto& [received, announced] = m_stepBytes[step.uid];
    announced = step.total;
    // A finished step counts in full even if its last report fell short: 900 of 1000 becomes 1000.
    received = step.state == TaskStepState::Succeeded && step.total > 0 ? step.total : qMax<qint64>(step.current, 0);
    qint64 done = 0;
    qint64 total = 0;
    bool allAnnounced = true;
    // One step without a size makes the sum useless as a total. With 300 of 1000 and 50 of unknown
    // size, and no expectedBytes, done is 350 and total becomes 0, so the text shows only what has
    // arrived.
    for (const auto& [current, size] : std::as_const(m_stepBytes)) {
        done = addBytes(done, current);
        total = addBytes(total, qMax<qint64>(size, 0));
        allAnnounced = allAnnounced && size > 0;
    }
    if (expectedBytes > 0)
        total = expectedBytes;
    else if (!allAnnounced)
        total = 0;
    // Received bytes never pass a known total: 1200 of an expected 1000 shows as 1000. With no
    // known total they stand as they are.
    done = qMin(done, total > 0 ? total : done);
    setProgress(done, total);
    const QString doneText = humanReadableFileSize(double(done));
    setStatus(total > 0 ? tr("%1 (%2 of %3)").arg(m_stepStatus, doneText, humanReadableFileSize(double(total)))
                        : tr("%1 (%2)").arg(m_stepStatus, doneText));
}

void RuntimeDownloadTask::finishOnWorker(Build build)
{
    setStatus(tr("Installing Java runtime..."));
    const QString work = m_workFolder;
    const QString target = m_finalPath;
    // The worker gets copies and shared pointers instead of this, because the task may be
    // destroyed while it runs.
    auto cancelled = m_cancelled;
    auto held = m_staging;
    // Connected before setFuture so that a quick finish is not missed, and for one shot so that a
    // second run does not handle its result twice.
    connect(&m_worker, &QFutureWatcherBase::finished, this,
            [this] {
                const auto result = m_worker.result();
                // Asked before the result, since a cancelled worker returns the same empty value
                // as a successful one.
                if (m_cancelled->load())
                    cleanUpThenEnd(End::Aborted);
                else if (!result)
                    failAndClean(result.error());
                else
                    cleanUpThenEnd(End::Succeeded);
            },
            Qt::SingleShotConnection);
    m_worker.setFuture(QtConcurrent::run(workerPool(), [build = std::move(build), work, target, cancelled,
                                          held]() -> std::expected<void, QString> {
        auto root = build(*cancelled);
        // A build may return its root early when cancelled, as completeRuntime does, so the flag
        // is tested before the root is used; otherwise a half-built runtime could be moved to the
        // target.
        if (cancelled->load()) {
            // The task may be gone by now, and with it whoever would clean up.
            FS::deletePath(work);
            return {};
        }
        if (!root)
            return std::unexpected(root.error());
        return putInPlace(*root, target, work);
    }));
}

void RuntimeDownloadTask::failAndClean(const QString& reason)
{
    if (!m_ending)
        cleanUpThenEnd(End::Failed, reason);
}

bool RuntimeDownloadTask::abort()
{
    if (!isRunning() || m_ending)
        return false;
    m_cancelled->store(true);
    // The job's aborted signal then leads to cleanUpThenEnd, so nothing is cleaned up here.
    if (m_job)
        return m_job->abort();
    // A worker ends as aborted when it sees the flag.
    if (!m_worker.isRunning())
        cleanUpThenEnd(End::Aborted);
    return true;
}

void RuntimeDownloadTask::cleanUpThenEnd(End end, const QString& reason)
{
    // Set first: from here on abort() returns false and late signals of the job are ignored.
    m_ending = true;
    m_job.reset();
    // Emptying the members keeps the destructor from deleting the folder a second time.
    const QString work = std::exchange(m_workFolder, {});
    auto held = std::exchange(m_staging, {});
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, end, reason] {
        watcher->deleteLater();
        switch (end) {
            case End::Succeeded:
                emitSucceeded();
                break;
            case End::Failed:
                qCWarning(javaLogC).noquote() << "Java runtime download failed:" << reason;
                emitFailed(reason);
                break;
            case End::Aborted:
                emitAborted();
                break;
        }
    });
    // The result is emitted only when this is done, so a listener finds the deletion already
    // attempted. The lambda holds its own copies and runs on even if the task is gone.
    watcher->setFuture(QtConcurrent::run(workerPool(), [work, held] {
        if (!work.isEmpty())
            FS::deletePath(work);
    }));
}

}  // namespace Java
