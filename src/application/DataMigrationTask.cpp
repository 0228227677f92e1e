#include "application/DataMigrationTask.h"

#include "core/FileSystem.h"
#include "core/WorkerPool.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QtConcurrent>

#include <algorithm>

namespace {

// The folders below root that a file at each of `relatives` would need and
// that do not exist yet, deepest first.
QStringList missingFolders(const QString& root, const QStringList& relatives)
{
    QSet<QString> missing;
    for (const QString& relative : relatives) {
        QString folder = QFileInfo(relative).path();
        while (!folder.isEmpty() && folder != QLatin1String(".") && !missing.contains(folder)
               && !QFileInfo::exists(FS::combinePath(root, folder))) {
            missing.insert(folder);
            folder = QFileInfo(folder).path();
        }
    }
    QStringList sorted(missing.begin(), missing.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.count(QLatin1Char('/')) > b.count(QLatin1Char('/')); });
    return sorted;
}

}  // namespace

DataMigrationTask::DataMigrationTask(const QString& sourcePath, const QString& targetPath, PathFilter pathMatcher)
    : Task(true), m_sourcePath(sourcePath), m_targetPath(targetPath), m_pathMatcher(pathMatcher)
{
    setAbortable(true);
}

DataMigrationTask::~DataMigrationTask()
{
    // Never waits: the worker shares nothing with this task but its outcome.
    if (m_copyFuture.isRunning())
        m_copyFuture.cancel();
}

QString DataMigrationTask::shortenedPath(const QString& path)
{
    if (path.size() <= 50)
        return path;
    return path.left(20) + QString(QChar(0x2026)) + path.right(29);
}

void DataMigrationTask::executeTask()
{
    setStatus(tr("Scanning files..."));
    m_outcome = std::make_shared<std::atomic<Outcome>>(Outcome::NotRun);
    m_failure = std::make_shared<QString>();
    m_copyFuture = QtConcurrent::run(
        workerPool(),
        [source = m_sourcePath, target = m_targetPath, filter = m_pathMatcher,
         outcome = m_outcome, failure = m_failure](QPromise<void>& promise) {
            FS::copy copier(source, target);
            copier.filter = filter;
            copier.whitelist = true;
            copier.stopRequested = [&promise] { return promise.isCanceled(); };

            QStringList planned;
            auto plan = QObject::connect(&copier, &FS::copy::fileCopied,
                                         [&planned](const QString& relative) { planned.append(relative); });
            if (!copier(true)) {
                outcome->store(copier.stopped ? Outcome::Stopped : Outcome::ScanFailed);
                return;
            }
            QObject::disconnect(plan);
            const QStringList newFolders = missingFolders(target, planned);

            const qint64 total = copier.copiedCount.load();
            promise.setProgressRange(0, int(total));
            QStringList copied;
            QObject::connect(&copier, &FS::copy::fileCopied, [&](const QString& relative) {
                copied.append(relative);
                promise.setProgressValueAndText(int(std::min<qint64>(copied.size(), total)),
                                                DataMigrationTask::tr("Copying %1…").arg(shortenedPath(relative)));
            });
            const bool ok = copier(false);
            if (!promise.isCanceled()) {
                if (!ok)
                    *failure = copier.failureText();
                outcome->store(ok ? Outcome::Copied : Outcome::CopyFailed);
                return;
            }
            // Stopped: what this run copied goes again, and so do the folders it made.
            for (auto it = copied.crbegin(); it != copied.crend(); ++it)
                QFile::remove(FS::combinePath(target, *it));
            for (const QString& folder : newFolders)
                QDir(target).rmdir(folder);
            outcome->store(Outcome::Stopped);
        });
    connect(&m_copyFutureWatcher, &QFutureWatcher<void>::progressValueChanged, this,
            [this](int value) { setProgress(value, m_copyFutureWatcher.progressMaximum()); });
    connect(&m_copyFutureWatcher, &QFutureWatcher<void>::progressTextChanged, this, &Task::setStatus);
    connect(&m_copyFutureWatcher, &QFutureWatcher<void>::finished, this, &DataMigrationTask::copyFinished);
    m_copyFutureWatcher.setFuture(m_copyFuture);
}

bool DataMigrationTask::abort()
{
    if (!isRunning() || !m_copyFuture.isRunning())
        return false;
    // Ends once the worker has stopped and cleaned up.
    m_copyFuture.cancel();
    return true;
}

void DataMigrationTask::copyFinished()
{
    switch (m_outcome->load()) {
        case Outcome::NotRun:
        case Outcome::Stopped:
            emitAborted();
            return;
        case Outcome::ScanFailed:
            emitFailed(tr("Failed to scan source path."));
            return;
        case Outcome::CopyFailed:
            // Which file, and why: a full disk says so.
            emitFailed(m_failure->isEmpty() ? tr("Some paths could not be copied!")
                                            : tr("Some paths could not be copied!") + QLatin1Char(' ') + *m_failure);
            return;
        case Outcome::Copied:
            break;
    }
    setProgress(m_copyFutureWatcher.progressMaximum(), m_copyFutureWatcher.progressMaximum());
    emitSucceeded();
}
