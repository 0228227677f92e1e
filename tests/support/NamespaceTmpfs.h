#pragma once

// A real full file system without root: a forked child enters a user and a
// mount namespace of its own, mounts a small tmpfs on a folder of the test,
// and runs the writing part there. The mount is the child's alone; what the
// child finds out comes back as text. The child keeps the test's user and
// group ids, so the code under test runs as the test does. Where the kernel
// refuses (user namespaces switched off, a chroot), the reason comes back
// and the test skips with it. Header-only, Linux.
//
//     const auto outcome = NamespaceTmpfs::run(dir.path(), 64 * 1024, [&] { ...; return QByteArray(...); });
//     if (!outcome.ran)
//         QSKIP(qPrintable(outcome.skipReason));
//
// The child is a fork of a process that may have threads: `work` should do
// file work, not start threads or wait on locks other threads could hold.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace NamespaceTmpfs {

struct Outcome {
    bool ran = false;
    QString skipReason;
    // What work returned (when ran); what went wrong otherwise.
    QByteArray report;
};

namespace detail {

inline bool writeProcFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return ok;
}

inline void sendAll(int fd, const QByteArray& bytes)
{
    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t sent = ::write(fd, next, size_t(left));
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return;
        next += sent;
        left -= sent;
    }
}

[[noreturn]] inline void child(int out, const QByteArray& folder, qint64 bytes, const std::function<QByteArray()>& work)
{
    const auto refuse = [out](const char* step) {
        sendAll(out, QByteArray("skip:") + step + ": " + std::strerror(errno));
        ::_exit(0);
    };
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        refuse("the kernel gives no user and mount namespace");
    // The same ids inside as outside: only the one user is mapped.
    if (!writeProcFile("/proc/self/setgroups", "deny") ||
        !writeProcFile("/proc/self/uid_map", std::to_string(uid) + ' ' + std::to_string(uid) + " 1\n") ||
        !writeProcFile("/proc/self/gid_map", std::to_string(gid) + ' ' + std::to_string(gid) + " 1\n"))
        refuse("the namespace's ids cannot be mapped");
    // Nothing mounted here reaches the test's own namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        refuse("the mounts cannot be made private");
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (::mount("tmpfs", folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        refuse("no tmpfs can be mounted in the namespace");
    const rlimit noCore{ 0, 0 };
    ::setrlimit(RLIMIT_CORE, &noCore);
    sendAll(out, QByteArray("ran:") + work());
    ::_exit(0);
}

}  // namespace detail

// Runs work in the child with a tmpfs of `bytes` on `folder` (which must
// exist; the test's own files there are hidden from the child). Waits for at
// most timeoutMs, then kills the child.
inline Outcome run(const QString& folder, qint64 bytes, const std::function<QByteArray()>& work, int timeoutMs = 30000)
{
    Outcome outcome;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        outcome.report = "no pipe to the child";
        return outcome;
    }
    const QByteArray folderName = QFile::encodeName(folder);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        outcome.report = "no child";
        return outcome;
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        detail::child(pipeFds[1], folderName, bytes, work);
    }
    ::close(pipeFds[1]);
    QByteArray received;
    bool timedOut = false;
    for (;;) {
        pollfd ready{ pipeFds[0], POLLIN, 0 };
        const int polled = ::poll(&ready, 1, timeoutMs);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0) {
            timedOut = true;
            break;
        }
        char buffer[4096];
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        received.append(buffer, got);
    }
    ::close(pipeFds[0]);
    if (timedOut)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) {
        outcome.report = "the child did not end in time";
    } else if (received.startsWith("skip:")) {
        outcome.skipReason = QString::fromLocal8Bit(received.sliced(5));
    } else if (received.startsWith("ran:") && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        outcome.ran = true;
        outcome.report = received.sliced(4);
    } else {
        outcome.report = "the child ended without an answer (status " + QByteArray::number(status) + ")";
    }
    return outcome;
}

}  // namespace NamespaceTmpfs
