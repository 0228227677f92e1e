#!/usr/bin/env bash
# Configures a Release build without sanitizers (once) and builds one benchmark
# target in it; prints the build log only when something fails.
# Usage: bench/build.sh <build dir> <target>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"
target="$2"
log="$(mktemp /tmp/bench-build.XXXXXX)"
trap 'rm -f "$log"' EXIT
if ! { [[ -f "$build/CMakeCache.txt" ]] ||
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVALE_SANITIZE=OFF \
        -DQUORVALE_BENCH=ON -DQUORVALE_TESTS=OFF; } >"$log" 2>&1 ||
    ! cmake --build "$build" --target "$target" -j "${QUORVALE_JOBS:-$(nproc)}" >>"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
