#pragma once

// Runs work that might hang (a loader meeting a FIFO) on a thread of its own,
// so that a hang fails the test instead of stopping the whole run. The bound
// is far beyond any normal run: only a hang reaches it. Header-only, Linux.

#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace HangGuard {

// Whether work ended before the bound. When fifo is given, the guard holds it
// open for writing while work runs; at the bound it takes the FIFO's name
// away and closes it, so a reader stuck on it gets the end of the stream, no
// later open of that name blocks, and the thread can be joined.
inline bool ends(const std::function<void()>& work, const QString& fifo = {})
{
    const int writer = fifo.isEmpty() ? -1 : ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->start();
    const bool ended = thread->wait(QDeadlineTimer(60 * 1000));
    if (!ended && !fifo.isEmpty())
        ::unlink(QFile::encodeName(fifo).constData());
    if (writer >= 0)
        ::close(writer);
    if (!ended)
        thread->wait();
    return ended;
}

}  // namespace HangGuard
