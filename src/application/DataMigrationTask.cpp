#include "application/DataMigrationTask.h"

#include <QtConcurrent>

DataMigrationTask::DataMigrationTask(const QString& sourcePath, const QString& targetPath, PathFilter pathMatcher)
    : Task(true), m_sourcePath(sourcePath), m_targetPath(targetPath), m_pathMatcher(pathMatcher),
      m_copy(sourcePath, targetPath)
{
    m_copy.filter = m_pathMatcher;
    m_copy.whitelist = true;
}

DataMigrationTask::~DataMigrationTask()
{
    // The copy runs on a worker against our members.
    m_copyFutureWatcher.waitForFinished();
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
    m_copyFuture = QtConcurrent::run(QThreadPool::globalInstance(), [this] { return m_copy(true); });
    m_copyFutureWatcher.setFuture(m_copyFuture);
    connect(&m_copyFutureWatcher, &QFutureWatcher<bool>::finished, this, &DataMigrationTask::dryRunFinished);
    connect(&m_copyFutureWatcher, &QFutureWatcher<bool>::canceled, this, &DataMigrationTask::dryRunAborted);
}

void DataMigrationTask::dryRunFinished()
{
    disconnect(&m_copyFutureWatcher, &QFutureWatcher<bool>::finished, this, &DataMigrationTask::dryRunFinished);
    disconnect(&m_copyFutureWatcher, &QFutureWatcher<bool>::canceled, this, &DataMigrationTask::dryRunAborted);

    if (!m_copyFuture.isValid() || m_copyFuture.resultCount() == 0 || !m_copyFuture.result()) {
        emitFailed(tr("Failed to scan source path."));
        return;
    }

    m_toCopy = m_copy.copiedCount.load();
    // Emitted on the worker, handled here.
    connect(&m_copy, &FS::copy::fileCopied, this, [this](const QString& relativeName) {
        setProgress(m_copy.copiedCount.load(), m_toCopy);
        setStatus(tr("Copying %1…").arg(shortenedPath(relativeName)));
    }, Qt::QueuedConnection);
    m_copyFuture = QtConcurrent::run(QThreadPool::globalInstance(), [this] { return m_copy(false); });
    m_copyFutureWatcher.setFuture(m_copyFuture);
    connect(&m_copyFutureWatcher, &QFutureWatcher<bool>::finished, this, &DataMigrationTask::copyFinished);
    connect(&m_copyFutureWatcher, &QFutureWatcher<bool>::canceled, this, &DataMigrationTask::copyAborted);
}

void DataMigrationTask::dryRunAborted()
{
    emitAborted();
}

void DataMigrationTask::copyFinished()
{
    disconnect(&m_copyFutureWatcher, &QFutureWatcher<bool>::finished, this, &DataMigrationTask::copyFinished);
    disconnect(&m_copyFutureWatcher, &QFutureWatcher<bool>::canceled, this, &DataMigrationTask::copyAborted);

    if (!m_copyFuture.isValid() || m_copyFuture.resultCount() == 0 || !m_copyFuture.result()) {
        emitFailed(tr("Some paths could not be copied!"));
        return;
    }
    emitSucceeded();
}

void DataMigrationTask::copyAborted()
{
    emitAborted();
}
