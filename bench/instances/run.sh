#!/usr/bin/env bash
# Loads 1,000 instance folders (each with an "instance.cfg" and a component file)
# into the instance list and prints the time of the best round and the cost per
# instance (goal: under 100 ms, warm).
# Usage: bench/instances/run.sh [build dir]   (a Release build without sanitizers)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/bench/short.sh"
build="${1:-$root/build/bench}"
"$root/bench/build.sh" "$build" instances-bench
"$build/bench/instances/instances-bench" "${COUNT:-$(sized 1000 200)}" "${ROUNDS:-$(sized 5 1)}"
