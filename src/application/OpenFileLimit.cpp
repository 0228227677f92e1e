#include "application/OpenFileLimit.h"

#include <cstdio>

rlim_t raiseOpenFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    const rlim_t before = limit.rlim_cur;
    if (before == limit.rlim_max)
        return before;
    limit.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &limit) == 0)
        return limit.rlim_cur;
    // An unlimited hard limit is still capped by the kernel's own.
    limit.rlim_cur = rlim_t(1) << 20;
    if (limit.rlim_max == RLIM_INFINITY && ::setrlimit(RLIMIT_NOFILE, &limit) == 0)
        return limit.rlim_cur;
    // Qt's logging is not set up yet.
    std::fprintf(stderr, "Could not raise the limit of open files above %llu\n", static_cast<unsigned long long>(before));
    return before;
}
