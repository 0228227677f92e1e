#pragma once

#include "tasks/Task.h"
#include "core/WorkerPool.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

// Runs a step of a task that blocks (a copy, a walk, a removal) on the worker
// pool and hands its result to then() back on the task's thread. A
// task that has ended meanwhile (aborted) never sees the late result. The work
// must own what it touches: capture by value.
template <typename Work, typename Then>
void runOnWorker(Task* task, Work work, Then then)
{
    using Result = std::invoke_result_t<Work>;
    auto* watcher = new QFutureWatcher<Result>(task);
    QObject::connect(watcher, &QFutureWatcherBase::finished, task, [task, watcher, then = std::move(then)]() mutable {
        watcher->deleteLater();
        // Moved out of the future, not copied: a result can be large.
        if (task->isRunning())
            then(watcher->future().takeResult());
    });
    watcher->setFuture(QtConcurrent::run(workerPool(), std::move(work)));
}
