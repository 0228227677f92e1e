#include "launch/WorkerStep.h"
#include "core/WorkerPool.h"

#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent>

WorkerStep::WorkerStep(LaunchTask* parent) : LaunchStep(parent)
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &WorkerStep::workEnded);
}

WorkerStep::~WorkerStep()
{
    // Never waited for: the work holds only its own copies and stops at its next check.
    m_watcher.disconnect(this);
    m_future.cancel();
}

void WorkerStep::runOnWorker(Work work)
{
    m_abortRequested = false;
    // Kept apart from the future: a cancelled future drops what is reported to it.
    auto outcome = std::make_shared<Outcome>();
    m_outcome = outcome;
    m_future = QtConcurrent::run(workerPool(), [work = std::move(work), outcome](QPromise<void>& promise) {
        *outcome = work([&promise] { return promise.isCanceled(); });
    });
    m_watcher.setFuture(m_future);
}

bool WorkerStep::abort()
{
    if (!isRunning())
        return true;
    m_abortRequested = true;
    if (m_future.isRunning() || !m_future.isFinished())
        m_future.cancel();
    return true;
}

void WorkerStep::workEnded()
{
    if (!isRunning())
        return;
    const Outcome outcome = m_outcome ? *m_outcome : Outcome{};
    m_outcome.reset();
    if (m_abortRequested) {
        emitAborted();
        return;
    }
    if (!outcome.line.isEmpty())
        emit logLine(outcome.line, outcome.level);
    if (!outcome.lines.isEmpty())
        emit logLines(outcome.lines, outcome.level);
    if (!outcome.ok) {
        emitFailed(outcome.failReason);
        return;
    }
    emitSucceeded();
}
