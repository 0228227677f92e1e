#pragma once

#include "tasks/Task.h"
#include "core/WorkerPool.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <functional>

class WorldList;

// Shared by the world tasks: file work on the worker pool, the result
// handled on the application's thread while the task still exists.
namespace WorldTaskDetail {

// Runs work on a pool thread; then, on the application's thread, done(result)
// unless the context object is gone by then.
template <class Result>
void runThenReport(QObject* context, std::function<Result()> work, std::function<void(Result)> done)
{
    QPointer<QObject> guard(context);
    workerPool()->start([guard, work = std::move(work), done = std::move(done)] {
        Result result = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done, result] {
                if (guard)
                    done(result);
            },
            Qt::QueuedConnection);
    });
}

} // namespace WorldTaskDetail
