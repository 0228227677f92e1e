#pragma once

// Makes the disk look full to this process while it lives: files may grow no
// further than `bytes` (RLIMIT_FSIZE), and SIGXFSZ is ignored so a write past
// the limit fails (EFBIG, which the program takes as a full disk) instead of
// ending the process. No root needed. The limit holds for every thread of
// the process: keep the scope to the work under test. Header-only, Linux.

#include <sys/resource.h>

#include <csignal>

class FullDisk {
public:
    explicit FullDisk(rlim_t bytes = 0)
    {
        m_saved = ::getrlimit(RLIMIT_FSIZE, &m_previous) == 0;
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        m_active = m_saved && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FullDisk()
    {
        if (m_active)
            ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Whether the limit is in force (QVERIFY it).
    bool active() const { return m_active; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
    bool m_saved = false;
    bool m_active = false;
};
