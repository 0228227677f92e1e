/*
 * Runs the requests in order on the worker pool, then works out in the task which paths are still
 * there; the watcher's finished signal joins the two halves.
 */
#include "core/TrashTask.h"

#include "core/FileSystem.h"
#include "core/WorkerPool.h"

#include <QtConcurrent>

TrashTask::TrashTask(QList<Request> requests, TrashFunction trash)
    : m_requests(std::move(requests)), m_trash(trash ? std::move(trash) : TrashFunction(&FS::trash))
{
    connect(&m_watcher, &QFutureWatcher<QList<Outcome>>::finished, this, &TrashTask::workEnded);
}

void TrashTask::executeTask()
{
    setStatus(tr("Moving files to the trash..."));
    m_outcomes.clear();
    m_watcher.setFuture(QtConcurrent::run(workerPool(), [requests = m_requests, trash = m_trash] {
        QList<Outcome> outcomes;
        for (const Request& request : requests) {
            Outcome outcome{ request.path };
            outcome.trashed = trash(request.path, &outcome.pathInTrash);
            if (!outcome.trashed && request.onFailure == OnFailure::Delete)
                outcome.deleted = FS::deletePath(request.path);
            // Appended before the stop check, so the path that caused the stop has an outcome too.
            outcomes.append(outcome);
            if (!outcome.trashed && request.onFailure == OnFailure::StopAll)
                break;
        }
        return outcomes;
    }));
}

void TrashTask::workEnded()
{
    m_outcomes = m_watcher.result();
    QStringList left;
    // With three requests and a StopAll failure at the second there are two outcomes: the second
    // is not gone and the third has none, so both are named.
    for (qsizetype i = 0; i < m_requests.size(); ++i) {
        if (i >= m_outcomes.size() || !m_outcomes.at(i).gone())
            left << m_requests.at(i).path;
    }
    if (left.isEmpty())
        emitSucceeded();
    else
        emitFailed(tr("Could not move %1 to the trash").arg(left.join(QStringLiteral(", "))));
}
