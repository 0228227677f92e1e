#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

// Holds the global thread pool's only thread until released, so work handed
// to a worker waits and a test sees what happens between its start and its
// worker's end. Nothing may paint meanwhile: Qt's raster engine splits large
// fills over the same pool and waits for them.
struct HeldWorkers {
    // Shared with the blocker: a semaphore on this object's stack could be
    // gone while the woken blocker still reads it, leaving it asleep for good.
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
    int previousMax = QThreadPool::globalInstance()->maxThreadCount();
    bool held = true;

    HeldWorkers()
    {
        QThreadPool* pool = QThreadPool::globalInstance();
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
        QThreadPool::globalInstance()->setMaxThreadCount(previousMax);
    }
    void release()
    {
        if (held)
            gate->release();
        held = false;
    }
};
