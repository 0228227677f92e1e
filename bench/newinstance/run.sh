#!/usr/bin/env bash
# Builds and runs the new-instance page benchmark offscreen (a Release build
# without sanitizers); prints its figures and PASS or MISS lines. Exits with 2
# when a target is missed.
# Usage: bench/newinstance/run.sh [build dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/bench}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
"$root/bench/build.sh" "$build" newinstance-bench
exec "$build/bench/newinstance/newinstance-bench"
