#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <time.h>
#include <unistd.h>

// The fields of a /proc/.../stat file after the command name (which may hold
// spaces), so the first is the file's third field (the state); empty when
// the file cannot be read.
inline QList<QByteArray> procStatFields(const QString& path)
{
    QFile stat(path);
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2).split(' ');
}

// Milliseconds since this process started; the kernel keeps the start in
// clock ticks since boot (10 ms steps on most systems).
inline double msSinceProcessStart()
{
    const QList<QByteArray> fields = procStatFields(QStringLiteral("/proc/self/stat"));
    if (fields.size() < 20)
        return -1;
    const double startTicks = fields.at(19).toDouble();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (now.tv_sec + now.tv_nsec / 1e9) * 1000 - startTicks * 1000 / sysconf(_SC_CLK_TCK);
}
