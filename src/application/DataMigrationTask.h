#pragma once

#include "core/Filters.h"
#include "tasks/Task.h"

#include <QFuture>
#include <QFutureWatcher>

#include <atomic>
#include <memory>

// Copies the accepted files of an older program's data folder into the current
// one on a worker: a dry run counts them, then the copy runs with progress. An
// abort stops the copy between files; the worker then removes what it copied
// itself, so neither an abort nor destroying the task waits for it.
class DataMigrationTask : public Task {
    Q_OBJECT
public:
    DataMigrationTask(const QString& sourcePath, const QString& targetPath, PathFilter pathMatcher);
    ~DataMigrationTask() override;

    // Paths over 50 characters: the first 20, "…" and the last 29.
    static QString shortenedPath(const QString& path);

public slots:
    bool abort() override;

protected:
    void executeTask() override;

private:
    // How the worker ended; it alone writes it, the task reads it once the
    // worker has returned.
    enum class Outcome : quint8 { NotRun, ScanFailed, CopyFailed, Copied, Stopped };

    void copyFinished();

    const QString m_sourcePath;
    const QString m_targetPath;
    const PathFilter m_pathMatcher;
    std::shared_ptr<std::atomic<Outcome>> m_outcome;
    // Why the copy failed, in words; written by the worker before the outcome.
    std::shared_ptr<QString> m_failure;
    QFuture<void> m_copyFuture;
    QFutureWatcher<void> m_copyFutureWatcher;
};
