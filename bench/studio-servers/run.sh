#!/usr/bin/env bash
# Builds and runs the server page benchmark (Release, no sanitizers).
# Usage: bench/studio-servers/run.sh [build dir]   (default build/bench)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/bench}"
"$root/bench/build.sh" "$build" studio-servers-bench
"$(find "$build/bench/studio-servers" -name studio-servers-bench -type f -perm -u+x | head -n 1)"
