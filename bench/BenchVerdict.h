#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// One line per benchmark target: "PASS" or "MISS", then the figure and the
// target in the caller's words. Returns met, for the program's exit status
// (2 when a target is missed).
[[gnu::format(printf, 2, 3)]] inline bool benchVerdict(bool met, const char* format, ...)
{
    std::fputs(met ? "PASS " : "MISS ", stdout);
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    return met;
}

// QUORVALE_BENCH_SHORT=1 is CI's short run: small sizes and one round, so each
// benchmark is shown to run and to print real figures. Its verdicts say
// nothing about the targets.
inline bool benchShort()
{
    const char* value = std::getenv("QUORVALE_BENCH_SHORT");
    return value && *value && std::strcmp(value, "0") != 0;
}

// The full size, or the short run's.
template <typename T>
inline T benchSize(T full, T small)
{
    return benchShort() ? small : full;
}
