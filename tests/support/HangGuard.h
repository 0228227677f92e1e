#pragma once

// Runs work that might hang (a loader meeting a FIFO, a save waiting on a
// lock) on a thread of its own, so that a hang fails the test instead of
// stopping the whole run. The bound is far beyond any normal run: only a hang
// reaches it. Header-only, Linux.

#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace HangGuard {

// Whether work ended before the bound. At the bound, unstick is called to
// take away what holds the work, so its thread ends and can be joined.
inline bool ends(const std::function<void()>& work, const std::function<void()>& unstick)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->start();
    const bool ended = thread->wait(QDeadlineTimer(60 * 1000));
    if (!ended) {
        unstick();
        thread->wait();
    }
    return ended;
}

// As above for work that may read a FIFO: the guard holds it open for writing
// while work runs; at the bound it takes the FIFO's name away and closes it,
// so a reader stuck on it gets the end of the stream and no later open of
// that name blocks.
inline bool ends(const std::function<void()>& work, const QString& fifo = {})
{
    const int writer = fifo.isEmpty() ? -1 : ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    const bool ended = ends(work, [&] {
        if (!fifo.isEmpty())
            ::unlink(QFile::encodeName(fifo).constData());
        if (writer >= 0)
            ::close(writer);
    });
    if (ended && writer >= 0)
        ::close(writer);
    return ended;
}

}  // namespace HangGuard
