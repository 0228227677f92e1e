#!/usr/bin/env bash
# Builds and runs the launcher settings window benchmark offscreen (a Release
# build without sanitizers); prints each page's construction cost, the
# opening and saving figures and PASS or MISS lines. Exits with 2 when a
# target is missed.
# Usage: bench/settings/run.sh [build dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/bench}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
"$root/bench/build.sh" "$build" settings-bench
exec "$build/bench/settings/settings-bench"
