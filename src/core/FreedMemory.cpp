#include "core/FreedMemory.h"

#include "core/WorkerPool.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void boundKeptFreeMemory()
{
#if defined(__GLIBC__)
    // The allocator's own starting value; setting it also stops the
    // allocator from raising it (and the size from which blocks are mapped
    // on their own) as large blocks are freed. Left to rise, it kept tens of
    // MB of a large install's freed memory; a single heap instead would give
    // it back but serialise every thread's allocations.
    constexpr int keptAtTop = 128 * 1024;
    mallopt(M_TRIM_THRESHOLD, keptAtTop);
    // No fast bins: every allocation past the per-thread cache's sizes
    // (about 1 KiB) first merged all of them, several percent of the GUI
    // thread in a download job of thousands of files; the per-thread cache
    // still takes the small blocks freed and made again.
    mallopt(M_MXFAST, 0);
#endif
}

#if defined(__GLIBC__)
namespace {

// A freed block of 64 KiB or more makes the allocator merge the calling
// thread's small free blocks and give its heap's free top back; malloc_trim
// gives back only the main heap's top.
void trimOwnHeap()
{
    void* volatile block = std::malloc(64 * 1024);
    std::free(block);
}

// Trims every heap: the main one and the free pages inside all of them,
// and each worker's own top on that worker. Letting idle workers end sooner
// is no cure: a thread's end gives its heap back in some runs only. A share waits a moment for the
// others, so that the idle workers take one each; a worker busy with other
// work may miss out.
void trimHeaps()
{
    QThreadPool* pool = workerPool();
    const int workers = pool->maxThreadCount();
    struct Gate {
        std::mutex mutex;
        std::condition_variable allIn;
        int arrived = 0;
    };
    auto gate = std::make_shared<Gate>();
    for (int i = 0; i < workers; ++i) {
        pool->start([gate, workers] {
            std::unique_lock lock(gate->mutex);
            const bool first = gate->arrived++ == 0;
            gate->allIn.notify_all();
            gate->allIn.wait_for(lock, std::chrono::milliseconds(200), [&] { return gate->arrived >= workers; });
            lock.unlock();
            if (first)
                malloc_trim(0);
            trimOwnHeap();
        });
    }
}

}  // namespace
#endif

void releaseFreedMemorySoon()
{
#if defined(__GLIBC__)
    auto* app = QCoreApplication::instance();
    if (!app)
        return;
    static QTimer* timer = nullptr;
    if (!timer) {
        timer = new QTimer(app);
        timer->setSingleShot(true);
        timer->setInterval(2000);
        QObject::connect(timer, &QTimer::timeout, app, &trimHeaps);
        QObject::connect(app, &QObject::destroyed, [] { timer = nullptr; });
    }
    QMetaObject::invokeMethod(timer, qOverload<>(&QTimer::start));
#endif
}
