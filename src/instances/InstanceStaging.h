#pragma once

#include "tasks/Task.h"

#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class DeletePathTask;
class InstanceList;
class InstanceTask;
class SettingsObject;

// Waits that grow by a factor between a minimum and a maximum.
struct BackoffSeries {
    quint32 current = 1;
    quint32 minimum = 1;
    quint32 maximum = 16;
    quint32 factor = 2;

    // The current wait; the next one is ready for the following draw.
    quint32 draw();
};

// Runs a creation task in a private staging folder, checks the result, and
// commits it into an instance root, retrying a blocked commit with growing
// waits (both as the installed StagingPolicy says). A failed or aborted
// creation removes its staging folder.
class InstanceStaging : public Task {
    Q_OBJECT
public:
    static constexpr quint32 minBackoff = 1;
    static constexpr quint32 maxBackoff = 16;

    InstanceStaging(InstanceList* parent, InstanceTask* child, SettingsObject* settings);
    ~InstanceStaging() override;

    QStringList warnings() const override;
    bool canAbort() const override;
    QString stagingPath() const { return m_stagingPath; }
    // The id the instance was committed under; empty until the commit.
    QString instanceId() const { return m_instanceId; }

public slots:
    bool abort() override;

protected:
    void executeTask() override;

private slots:
    void childSucceeded();
    void childFailed(const QString& reason);
    void childAborted();
    // Deletes the staging folder on a worker, then calls end.
    void removeStagingThen(std::function<void()> end);

private:
    // An update's staged files are copied over the installed folder on a
    // worker before the commit.
    void overrideOnWorker();
    void refuseCommit();
    // Tries the commit again after the next wait, or fails after the last.
    void retryCommit();

    InstanceList* m_parent;
    BackoffSeries m_backoff;
    QString m_stagingPath;
    QString m_instanceId;
    std::unique_ptr<InstanceTask> m_child;
    QTimer m_backoffTimer;
    std::unique_ptr<DeletePathTask> m_cleanup;
    bool m_filesInPlace = false;
};
