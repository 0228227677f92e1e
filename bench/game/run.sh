#!/usr/bin/env bash
# Builds the launch profile of a component list whose version files hold 300
# libraries (loaded from a local metadata cache) and prints the best warm time
# of getProfile + classPath + nativeJars, the cost per library and the ratio
# to the 20 ms goal.
# Usage: bench/game/run.sh [build dir]   (a Release build without sanitizers)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/bench-game}"
"$root/bench/build.sh" "$build" game-bench
"$build/bench/game/game-bench" "${LIBRARIES:-300}" "${ROUNDS:-20}"
