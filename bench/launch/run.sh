#!/usr/bin/env bash
# Routes 100,000 lines of game output through a launch task's log into a model
# shown by an offscreen list view, at capacity 100,000 and rolling at 10,000,
# and prints the lines per second beside the bare LogModel::append rate
# (goal: 100,000 lines per second or more). Exits with 2 when the goal is missed.
# Usage: bench/launch/run.sh [build dir]   (a Release build without sanitizers)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/bench}"
"$root/bench/build.sh" "$build" launch-log-bench
QT_QPA_PLATFORM=offscreen "$build/bench/launch/launch-log-bench"
