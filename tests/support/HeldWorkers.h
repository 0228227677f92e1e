#pragma once

#include "core/WorkerPool.h"

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

// Holds the worker pool's only thread until released, so work handed to a
// worker waits and a test sees what happens between its start and its
// worker's end. Windows still paint meanwhile: Qt's painting uses the global
// pool, which stays free.
struct HeldWorkers {
    // Shared with the blocker: a semaphore on this object's stack could be
    // gone while the woken blocker still reads it, leaving it asleep for good.
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
    int previousMax = workerPool()->maxThreadCount();
    bool held = true;

    HeldWorkers()
    {
        QThreadPool* pool = workerPool();
        pool->setMaxThreadCount(1);
        auto running = std::make_shared<QSemaphore>();
        pool->start([gate = gate, running] {
            running->release();
            gate->acquire();
        });
        running->acquire();
    }
    ~HeldWorkers()
    {
        release();
        workerPool()->setMaxThreadCount(previousMax);
    }
    void release()
    {
        if (held)
            gate->release();
        held = false;
    }
};
