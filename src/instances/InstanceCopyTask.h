#pragma once

#include "instances/InstanceCopyOptions.h"
#include "instances/InstanceTask.h"

#include <QFuture>
#include <QFutureWatcher>

#include <functional>

class BaseInstance;

// Makes a new instance from an existing one: copies, links or clones the
// source's folder into the staging folder, leaving out what the copy filter
// names, then gives the copy its own name, icon, uuid and (on request) fresh
// play time.
class InstanceCopyTask : public InstanceTask {
    Q_OBJECT
public:
    InstanceCopyTask(BaseInstance* source, const InstanceCopyOptions& options);
    ~InstanceCopyTask() override;

    // A copy filter alternative matches a relative path from its start, up to a
    // "/" or the path's end.
    static std::function<bool(const QString&)> makeFilter(const QString& expression);

public slots:
    bool abort() override;

protected:
    void executeTask() override;

private:
    bool copyJob();
    void copyFinished();
    void copyAborted();
    void updateAllowedSymlinks(BaseInstance* copy);

    BaseInstance* source;
    QFuture<bool> jobFuture;
    QFutureWatcher<bool> jobWatcher;
    std::function<bool(const QString&)> exclusionFilter;
    bool keepPlaytime;
    bool linkFiles;
    bool useHardLinks;
    bool copySavesSeparately;
    bool linkRecursively;
    bool useClone;
    // Read on the worker, taken on the task's thread before it starts.
    QString m_sourceRoot;
    QString m_sourceGameRoot;
};
