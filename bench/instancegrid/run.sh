#!/usr/bin/env bash
# Builds and runs the instance grid benchmark (Release, no sanitizers).
# Usage: bench/instancegrid/run.sh [build dir]   (default build/bench)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/bench}"
"$root/bench/build.sh" "$build" instance-grid-bench
"$(find "$build/bench/instancegrid" -name instance-grid-bench -type f -perm -u+x | head -n 1)"
