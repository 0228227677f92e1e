#pragma once

#include <cstdarg>
#include <cstdio>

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
