#pragma once

#include "tasks/Task.h"

#include <QFutureWatcher>
#include <QList>
#include <QString>

#include <functional>

// Moves files and folders to the desktop trash on a worker thread, one after
// another, so neither a portal that is slow to answer nor a folder copied into
// another disk's trash holds up the thread that asked. Succeeds when every
// path is gone. The worker holds its own copies and may outlive the task.
class TrashTask : public Task {
    Q_OBJECT
public:
    // What becomes of a path that cannot go to the trash.
    enum class OnFailure {
        Keep,    // it stays; the others are still tried
        Delete,  // it is deleted instead (FS::deletePath)
        StopAll, // it stays, and so does every path after it
    };
    struct Request {
        QString path;
        OnFailure onFailure = OnFailure::Keep;
    };
    // One per path tried, in request order; paths left after a stop have none.
    struct Outcome {
        QString path;
        bool trashed = false;
        bool deleted = false;
        // Where the trash put it; empty when unknown (the portal does not say).
        QString pathInTrash{};
        bool gone() const { return trashed || deleted; }
    };
    // Runs on the worker thread; FS::trash when none is given.
    using TrashFunction = std::function<bool(const QString& path, QString* pathInTrash)>;

    explicit TrashTask(QList<Request> requests, TrashFunction trash = {});

    QList<Request> requests() const { return m_requests; }
    // Filled when the task ends.
    QList<Outcome> outcomes() const { return m_outcomes; }

protected:
    void executeTask() override;

private:
    void workEnded();

    QList<Request> m_requests;
    TrashFunction m_trash;
    QList<Outcome> m_outcomes;
    QFutureWatcher<QList<Outcome>> m_watcher;
};
