#include "core/FreedMemory.h"

#include "core/WorkerPool.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void boundKeptFreeMemory()
{
#if defined(__GLIBC__)
    // The allocator's own starting value; setting it also stops the
    // allocator from raising it (and the size from which blocks are mapped
    // on their own) as large blocks are freed.
    constexpr int keptAtTop = 128 * 1024;
    mallopt(M_TRIM_THRESHOLD, keptAtTop);
#endif
}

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
        QObject::connect(timer, &QTimer::timeout, app, [] {
            (void)QtConcurrent::run(workerPool(), [] { malloc_trim(0); });
        });
        QObject::connect(app, &QObject::destroyed, [] { timer = nullptr; });
    }
    QMetaObject::invokeMethod(timer, qOverload<>(&QTimer::start));
#endif
}
