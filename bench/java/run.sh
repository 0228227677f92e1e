#!/usr/bin/env bash
# Loads the managed Java list over N = 8 and N = 16 runtimes whose bin/java runs
# the real JDK, beside `java -version` run N times in a row, on CORES (default
# the first two this process may run on) with taskset. Prints both times, the ratio (target: at most 0.6)
# and the cost per install; best of ROUNDS (default 5).
# Usage: bench/java/run.sh [build dir]   (a Release build without sanitizers)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/bench/short.sh"
build="${1:-$root/build/bench}"
"$root/bench/build.sh" "$build" java-bench
# A container may not hand out cores 0 and 1.
cores="${CORES:-$(python3 -c 'import os; print(",".join(str(c) for c in sorted(os.sched_getaffinity(0))[:2]))')}"
status=0
for n in 8 16; do
    taskset -c "$cores" "$build/bench/java/java-bench" "$n" "${ROUNDS:-$(sized 5 1)}" || status=$?
done
exit $status
