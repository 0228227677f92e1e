#pragma once

// Runs a write in a forked child that a file-size limit kills in the middle
// of it (SIGXFSZ, as a kill or a power cut would end it), so a test can look
// at what a killed write leaves. No root needed. Header-only, Linux.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>

namespace KilledWrite {

// True when the child was killed by the limit of `bytes` in `write`.
inline bool run(const std::function<void()>& write, rlim_t bytes = 16)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit noCore{ 0, 0 };
        ::setrlimit(RLIMIT_CORE, &noCore);
        const rlimit limit{ bytes, bytes };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        write();
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

}  // namespace KilledWrite
