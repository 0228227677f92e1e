#include "core/StaleLocks.h"

#include "core/DataFile.h"
#include "core/FileSystem.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>

#include <signal.h>
#include <sys/stat.h>

namespace FS {

namespace {

// The lock writer's own limit on how long a lock may be held.
constexpr qint64 kStaleLockMs = 30000;

bool isLockChainName(QStringView name, QStringView lockName)
{
    if (!name.startsWith(lockName))
        return false;
    QStringView rest = name.sliced(lockName.size());
    while (rest.startsWith(u".rmlock"))
        rest = rest.sliced(7);
    return rest.isEmpty();
}

// The program name a running process was started from, or empty.
QString runningProgram(qint64 pid)
{
    const QFileInfo exe(QStringLiteral("/proc/%1/exe").arg(pid));
    return exe.exists() ? QFileInfo(exe.symLinkTarget()).fileName() : QString();
}

// Whether the file is a lock the lock writer left and no longer holds. Only
// its own form counts: "<pid>\n<program>\n<host>\n..." as it writes it, or
// empty (killed between making the file and writing it: nothing is lost).
// Any other content is someone else's file of that name, and stays.
bool isStale(const QString& path, const struct stat& info)
{
    if (info.st_size == 0)
        return true;
    const auto text = readDataFile(path, 4096, Links::Refuse);
    if (!text)
        return false;
    const QList<QByteArray> lines = text->split('\n');
    bool ok = false;
    const qint64 pid = lines.value(0).toLongLong(&ok);
    if (!ok || pid <= 0 || lines.size() < 3)
        return false;
    const qint64 modifiedMs = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    if (qAbs(QDateTime::currentMSecsSinceEpoch() - modifiedMs) > kStaleLockMs)
        return true;
    const QString host = QString::fromUtf8(lines.value(2));
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return true;
    const QString program = runningProgram(pid);
    const QString recorded = QFileInfo(QString::fromUtf8(lines.value(1))).fileName();
    return !program.isEmpty() && !recorded.isEmpty() && program != recorded;
}

}  // namespace

int removeStaleLocks(const QString& savePath)
{
    return removeStaleLocks(savePath, namesBeside(savePath));
}

int removeStaleLocks(const QString& savePath, const QStringList& namesBeside)
{
    if (namesBeside.isEmpty())
        return 0;
    const QFileInfo target(savePath);
    const QString lockName = target.fileName() + QStringLiteral(".lock");
    const QDir folder = target.absoluteDir();
    QStringList names;
    for (const QString& name : namesBeside) {
        if (isLockChainName(name, lockName))
            names.append(name);
    }
    // The longest first: a lock is removed after those guarding its removal.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    int removed = 0;
    for (const QString& name : std::as_const(names)) {
        const QString path = folder.absoluteFilePath(name);
        struct stat info {};
        // Only the lock writer's own regular files; anything else there is left.
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode) || !isStale(path, info))
            continue;
        if (QFile::remove(path)) {
            qInfo() << "Removed a stale lock left by an interrupted save:" << path;
            ++removed;
        }
    }
    return removed;
}

}  // namespace FS
