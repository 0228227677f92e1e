#pragma once

// A test process owns what it makes, and it goes when the test ends, however
// the test ends: a failed check, an abort, or a kill at CTest's time limit,
// which no handler of the test's own sees.
// - Its temporary folder and home: TMPDIR names a new folder of its own and
//   HOME a folder in it, so parallel tests (and two suites on one machine)
//   never meet in a shared /tmp or ~/.qttest, and no test reads what a
//   developer's home happens to hold.
// - Its children: the test leads a process group of its own, which what it
//   starts joins.
// A small guardian process, forked before any thread starts, waits for the
// test's end on a pipe, then ends the group and removes the folder.
// Call first thing in main().

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace test_process {

inline int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

inline void guardTestProcess()
{
    std::string folder;
    {
        const char* base = std::getenv("TMPDIR");
        // A short name: local sockets live below TMPDIR, and a socket's path
        // has a limit of 107 bytes.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/t-XXXXXX";
        if (mkdtemp(pattern.data())) {
            folder = pattern;
            const std::string home = folder + "/home";
            if (mkdir(home.c_str(), 0700) == 0) {
                setenv("HOME", home.c_str(), 1);
                for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME" })
                    unsetenv(name);
            }
            setenv("TMPDIR", folder.c_str(), 1);
        }
    }
    if (getpgrp() != getpid())
        setpgid(0, 0);
    // Only a group the test leads is ended, never one it shares with CTest.
    const pid_t group = getpgrp() == getpid() ? getpid() : 0;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    const pid_t guardian = fork();
    if (guardian != 0) {
        // The test keeps only the writing end; its end closes it.
        close(ends[0]);
        if (guardian < 0)
            close(ends[1]);
        return;
    }
    // The guardian: out of the group it ends, holding none of CTest's pipes.
    close(ends[1]);
    setpgid(0, 0);
    const int null = open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; ++fd)
        dup2(null, fd);
    char byte;
    for (;;) {
        const ssize_t got = read(ends[0], &byte, 1);
        if (got == 0 || (got < 0 && errno != EINTR))
            break;
    }
    if (group != 0 && kill(-group, SIGTERM) == 0) {
        for (int tries = 0; tries < 20 && kill(-group, 0) == 0; ++tries)
            usleep(50 * 1000);
        kill(-group, SIGKILL);
    }
    if (!folder.empty())
        nftw(folder.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    // No exit handlers: they belong to the test (the leak check among them).
    _exit(0);
}

}  // namespace test_process
