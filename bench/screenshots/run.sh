#!/usr/bin/env bash
# Builds and runs the screenshots page benchmark (Release, no sanitizers),
# offscreen at 1440 x 900.
# Usage: bench/screenshots/run.sh [build dir]   (default build/bench)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/bench}"
"$root/bench/build.sh" "$build" screenshots-bench
QT_QPA_PLATFORM=offscreen "$(find "$build/bench/screenshots" -name screenshots-bench -type f -perm -u+x | head -n 1)"
