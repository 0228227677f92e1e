#pragma once

#include "core/FileSystem.h"
#include "core/tasks/Task.h"

#include <QFuture>
#include <QFutureWatcher>

// Copies the accepted files of an older program's data folder into the current
// one: a dry run counts them, then the copy runs with progress.
class DataMigrationTask : public Task {
    Q_OBJECT
public:
    DataMigrationTask(const QString& sourcePath, const QString& targetPath, PathFilter pathMatcher);
    ~DataMigrationTask() override;

    // Paths over 50 characters: the first 20, "…" and the last 29.
    static QString shortenedPath(const QString& path);

protected:
    void executeTask() override;

protected slots:
    void dryRunFinished();
    void dryRunAborted();
    void copyFinished();
    void copyAborted();

private:
    const QString m_sourcePath;
    const QString m_targetPath;
    const PathFilter m_pathMatcher;
    FS::copy m_copy;
    qint64 m_toCopy = 0;
    QFuture<bool> m_copyFuture;
    QFutureWatcher<bool> m_copyFutureWatcher;
};
