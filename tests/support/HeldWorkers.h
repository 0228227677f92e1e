#pragma once

#include <QSemaphore>
#include <QThreadPool>

// Holds the global thread pool's only thread until released, so work handed
// to a worker waits and a test sees what happens between its start and its
// worker's end.
struct HeldWorkers {
    QSemaphore gate;
    int previousMax = QThreadPool::globalInstance()->maxThreadCount();
    bool held = true;

    HeldWorkers()
    {
        QThreadPool* pool = QThreadPool::globalInstance();
        pool->setMaxThreadCount(1);
        QSemaphore running;
        pool->start([this, &running] {
            running.release();
            gate.acquire();
        });
        running.acquire();
    }
    ~HeldWorkers()
    {
        release();
        QThreadPool::globalInstance()->setMaxThreadCount(previousMax);
    }
    void release()
    {
        if (held)
            gate.release();
        held = false;
    }
};
