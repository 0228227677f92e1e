#pragma once

#include "ProcessClock.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <unistd.h>

// CPU time (user and system) read from /proc, for figures that say which
// thread did the work: on a loaded machine wall times move by a third, while
// the CPU a side spends per file only moves with how fast the cores run.
namespace ThreadCpu {

// The CPU time in nanoseconds of a /proc/.../stat file, or -1.
inline qint64 statCpuNs(const QString& statPath)
{
    const QList<QByteArray> fields = procStatFields(statPath);
    if (fields.size() < 13)
        return -1;
    static const qint64 ticksPerSecond = sysconf(_SC_CLK_TCK);
    return (fields.at(11).toLongLong() + fields.at(12).toLongLong()) * 1'000'000'000 / ticksPerSecond;
}

// The kinds of reading, in the order they are printed: the main thread, Qt's
// network thread, the download sinks' file writers, any other thread, and
// the server's processes.
inline const QStringList kinds = { "GUI", "network", "writers", "other", "server" };

struct ThreadTime {
    QString kind;
    qint64 cpu = 0;
};

// This process's threads by id, each with its kind (see kinds) and CPU time
// so far. A thread that has ended is no longer listed, so a reading is taken
// while the threads it is about still run.
inline QMap<qint64, ThreadTime> threadsOfThisProcess()
{
    QMap<qint64, ThreadTime> threads;
    const qint64 self = ::getpid();
    for (const QString& tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = QStringLiteral("/proc/self/task/") + tid;
        QFile comm(folder + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QByteArray name = comm.readAll().trimmed();
        const qint64 cpu = statCpuNs(folder + QStringLiteral("/stat"));
        if (cpu < 0)
            continue;
        QString kind = QStringLiteral("other");
        if (tid.toLongLong() == self)
            kind = QStringLiteral("GUI");
        else if (name.startsWith("QNetworkAccessM"))
            kind = QStringLiteral("network");
        else if (name == "FileSinkWriter")
            kind = QStringLiteral("writers");
        threads.insert(tid.toLongLong(), { kind, cpu });
    }
    return threads;
}

// The CPU time so far of a process and its children (a server's master and
// workers, as the kernel lists them), or -1 when that cannot be read.
inline qint64 processTree(qint64 pid)
{
    if (pid <= 0)
        return -1;
    qint64 total = statCpuNs(QStringLiteral("/proc/%1/stat").arg(pid));
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (total < 0 || !children.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& child : children.readAll().split(' ')) {
        const qint64 childPid = child.trimmed().toLongLong();
        const qint64 cpu = childPid > 0 ? statCpuNs(QStringLiteral("/proc/%1/stat").arg(childPid)) : -1;
        if (cpu > 0)
            total += cpu;
    }
    return total;
}

// The pid in a server's pid file, or -1.
inline qint64 pidFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const qint64 pid = file.read(32).trimmed().toLongLong(&ok);
    return ok ? pid : -1;
}

// One side's CPU over a stretch: its threads and the server's processes.
struct Reading {
    QMap<qint64, ThreadTime> threads;
    qint64 server = -1;

    static Reading now(qint64 serverPid) { return { threadsOfThisProcess(), processTree(serverPid) }; }

    // The CPU spent by kind of thread from `start` to this reading (a thread
    // made meanwhile counts whole), and "server" for the server's processes.
    QMap<QString, qint64> spentSince(const Reading& start) const
    {
        QMap<QString, qint64> spent;
        for (auto it = threads.cbegin(); it != threads.cend(); ++it)
            spent[it->kind] += it->cpu - start.threads.value(it.key()).cpu;
        if (server >= 0 && start.server >= 0)
            spent[QStringLiteral("server")] = server - start.server;
        return spent;
    }
};

// The CPU of every kind together.
inline qint64 total(const QMap<QString, qint64>& spent)
{
    qint64 sum = 0;
    for (const qint64 cpu : spent)
        sum += cpu;
    return sum;
}

// "GUI 120, network 131, writers 97, other 0, server 65: 413 us per file".
inline QString perFile(const QMap<QString, qint64>& spent, int count)
{
    QStringList parts;
    for (const QString& kind : kinds) {
        if (spent.contains(kind))
            parts << QStringLiteral("%1 %2").arg(kind).arg(double(spent.value(kind)) / 1e3 / count, 0, 'f', 0);
    }
    const double perFileTotal = double(total(spent)) / 1e3 / count;
    return parts.join(QStringLiteral(", ")) + QStringLiteral(": %1 us per file").arg(perFileTotal, 0, 'f', 0);
}

}  // namespace ThreadCpu
