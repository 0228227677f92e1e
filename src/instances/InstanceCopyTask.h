#pragma once

#include "instances/InstanceCopyOptions.h"
#include "instances/InstanceTask.h"

#include <QFuture>
#include <QFutureWatcher>

#include <atomic>
#include <functional>
#include <memory>

class BaseInstance;

// Makes a new instance from an existing one: copies, links or clones the
// source's folder into the staging folder, leaving out what the copy filter
// names, then gives the copy its own name, icon, uuid and (on request) fresh
// play time. The copy runs on a worker that checks for an abort between files;
// a stopped or failed copy removes what it wrote itself, so neither an abort
// nor destroying the task waits for it.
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
    // How the worker ended; it alone writes it, the task reads it once the
    // worker has returned.
    enum class Outcome : quint8 { NotRun, Copied, Failed, Stopped };

    void copyFinished();
    void copyAborted();
    void updateAllowedSymlinks(BaseInstance* copy);

    QPointer<BaseInstance> source;
    QString m_sourceName;
    QString m_sourceId;
    QString m_sourceGameRoot;
    // The worker shares nothing else with the task: it may outlive it. It
    // writes the failure's words before the outcome.
    std::shared_ptr<std::atomic<Outcome>> m_outcome;
    std::shared_ptr<QString> m_failure;
    QFuture<void> jobFuture;
    QFutureWatcher<void> jobWatcher;
    std::function<bool(const QString&)> exclusionFilter;
    bool keepPlaytime;
    bool linkFiles;
    bool useHardLinks;
    bool copySavesSeparately;
    bool linkRecursively;
    bool useClone;
};
