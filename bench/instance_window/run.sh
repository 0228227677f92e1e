#!/usr/bin/env bash
# Builds and runs the instance window benchmark (Release, no sanitizers),
# offscreen: the game log page beside a bare list view, the other logs page on a
# 12 MiB log plain and gzip, and a mods page over 1,000 scanned mods. Best (or
# median) of ROUNDS (default 3). Exits with 2 when a target is missed.
# Usage: bench/instance_window/run.sh [build dir]   (default build/bench)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/bench}"
"$root/bench/build.sh" "$build" instance-window-bench
QT_QPA_PLATFORM=offscreen "$(find "$build/bench/instance_window" -name instance-window-bench -type f -perm -u+x | head -n 1)"
