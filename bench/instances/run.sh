#!/usr/bin/env bash
# Loads 1,000 instance folders (each with an "instance.cfg" and a component file)
# into the instance list and prints the time of the best round and the cost per
# instance (goal: under 100 ms, warm).
# Usage: bench/instances/run.sh [build dir]   (a Release build without sanitizers)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/bench}"
log="$(mktemp /tmp/instances-bench-build.XXXXXX)"
if ! { [[ -f "$build/CMakeCache.txt" ]] ||
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVALE_SANITIZE=OFF \
        -DQUORVALE_BENCH=ON -DQUORVALE_TESTS=OFF; } >"$log" 2>&1 ||
    ! cmake --build "$build" --target instances-bench >>"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    exit 1
fi
rm -f "$log"
"$build/bench/instances/instances-bench" "${COUNT:-1000}" "${ROUNDS:-5}"
