#!/usr/bin/env bash
# Builds and runs the studio gallery and RAM dashboard benchmarks (Release, no
# sanitizers), offscreen.
# Usage: bench/studio-gallery/run.sh [build dir]   (default build/bench)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/bench}"
"$root/bench/build.sh" "$build" studio-gallery-bench
"$root/bench/build.sh" "$build" studio-ram-bench
status=0
QT_QPA_PLATFORM=offscreen "$(find "$build/bench/studio-gallery" -name studio-gallery-bench -type f -perm -u+x | head -n 1)" || status=$?
QT_QPA_PLATFORM=offscreen "$(find "$build/bench/studio-gallery" -name studio-ram-bench -type f -perm -u+x | head -n 1)" || status=$?
exit $status
