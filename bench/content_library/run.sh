#!/usr/bin/env bash
# The content library offscreen (a Release build without sanitizers): the mod
# page over 1,000 loopback results with cached icons, scrolled a page per
# frame at 800x600 beside a QStandardItemModel; and the blocked-files window over 20,000 files on three levels with 50 withheld
# files of 5 MiB, beside find plus sha1sum in the same run. Prints the figures
# and one PASS or MISS line per target; exits with 2 on a miss.
# Usage: bench/content_library/run.sh [build dir]   (default build/bench)
#   ROUNDS (default 3) rounds, the best kept.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/bench/short.sh"
build="${1:-$root/build/bench}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
"$root/bench/build.sh" "$build" content-modpage-bench
"$root/bench/build.sh" "$build" content-blocked-bench
status=0
"$build/bench/content_library/content-modpage-bench" 2>/dev/null || status=$?
"$build/bench/content_library/content-blocked-bench" "${ROUNDS:-$(sized 3 1)}" 2>/dev/null || { s=$?; if ((s > status)); then status=$s; fi; }
exit "$status"
