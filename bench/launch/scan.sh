#!/usr/bin/env bash
# Times the mod folder scan step over 500 Fabric mod jars, warm (best of
# ROUNDS, default 2, after one cold run), and prints the cost per jar
# (goal: under 500 ms). Exits with 2 when the goal is missed.
# Usage: bench/launch/scan.sh [build dir]   (a Release build without sanitizers)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/bench}"
"$root/bench/build.sh" "$build" scan-mods-bench
QT_QPA_PLATFORM=offscreen "$build/bench/launch/scan-mods-bench"
