#!/usr/bin/env bash
# Builds and runs the idle benchmark (Release, no sanitizers) offscreen and
# under Xvfb. Usage: bench/idle/run.sh [build dir]   (default build/bench)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/bench}"
if ! command -v xvfb-run >/dev/null; then
    echo "xvfb-run is missing: run scripts/deps.sh with QUORVALE_WITH_TESTS=1" >&2
    exit 1
fi
"$root/bench/build.sh" "$build" idle-bench
bench="$(find "$build/bench/idle" -name idle-bench -type f -perm -u+x | head -n 1)"
status=0
env QT_QPA_PLATFORM=offscreen "$bench" || status=$?
xvfb-run -a -s "-screen 0 1440x900x24" env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 "$bench" || status=$?
exit "$status"
