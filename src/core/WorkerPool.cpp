#include "core/WorkerPool.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <atomic>

namespace {

std::atomic<bool> s_poolGone = false;
// Whether the application object that lives now will wait for the pool.
std::atomic<bool> s_waitsWithApplication = false;

class WorkerThreadPool : public QThreadPool {
public:
    WorkerThreadPool() { setObjectName(QStringLiteral("workerPool")); }
    ~WorkerThreadPool() override { s_poolGone = true; }
};

WorkerThreadPool& instance()
{
    static WorkerThreadPool pool;
    return pool;
}

// Work still running when the application object goes would find Qt's
// per-application state gone under it.
void waitForWorkers()
{
    s_waitsWithApplication = false;
    if (!s_poolGone)
        instance().waitForDone();
}

}  // namespace

QThreadPool* workerPool()
{
    if (QCoreApplication::instance() && !s_waitsWithApplication.exchange(true))
        qAddPostRoutine(&waitForWorkers);
    return &instance();
}

void releasePoolLater(QThreadPool* pool)
{
    if (!pool)
        return;
    pool->clear();
    // A pool made on the GUI thread belongs to it; the worker may delete it.
    pool->moveToThread(nullptr);
    workerPool()->start([pool] { delete pool; });
}
