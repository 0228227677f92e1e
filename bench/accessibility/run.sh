#!/usr/bin/env bash
# Builds and runs the accessibility walk benchmark (Release, no sanitizers)
# offscreen. Usage: bench/accessibility/run.sh [build dir]   (default build/bench)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/bench}"
"$root/bench/build.sh" "$build" accessibility-bench
bench="$(find "$build/bench/accessibility" -name accessibility-bench -type f -perm -u+x | head -n 1)"
exec env QT_QPA_PLATFORM=offscreen "$bench"
