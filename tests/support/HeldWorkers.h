#pragma once

#include "core/WorkerPool.h"

#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <memory>

// Holds the worker pool's only thread until released, so work handed to a
// worker waits and a test sees what happens between its start and its
// worker's end. Windows still paint meanwhile: Qt's painting uses the global
// pool, which stays free.
struct HeldWorkers {
    QThreadPool* pool;
    // Shared with the blocker: a semaphore on this object's stack could be
    // gone while the woken blocker still reads it, leaving it asleep for good.
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
    int previousMax;
    std::atomic<bool> held = true;

    // Another pool than the workers' may be held the same way (Qt's global one).
    explicit HeldWorkers(QThreadPool* target = workerPool()) : pool(target), previousMax(target->maxThreadCount())
    {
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
        pool->setMaxThreadCount(previousMax);
    }
    // Callable from another thread than the holder's.
    void release()
    {
        if (held.exchange(false))
            gate->release();
    }
};
