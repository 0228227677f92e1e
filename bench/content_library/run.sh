#!/usr/bin/env bash
# The content library offscreen (a Release build without sanitizers): the
# blocked-files window over 20,000 files on three levels with 50 withheld
# files of 5 MiB, beside find plus sha1sum in the same run. Prints the figures
# and one PASS or MISS line per target; exits with 2 on a miss.
# Usage: bench/content_library/run.sh [build dir]   (default build/bench)
#   ROUNDS (default 3) rounds, the best kept.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/bench}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
"$root/bench/build.sh" "$build" content-blocked-bench
exec "$build/bench/content_library/content-blocked-bench" "${ROUNDS:-3}"
