#!/usr/bin/env bash
# Copies an instance of FILES (default 10,000) files of 1-8 KiB in FOLDERS
# (default 200) folders with InstanceCopyTask (plain copy) and with `cp -a` in
# the same run, best of ROUNDS (default 5), warm. Prints both times, files per
# second and the ratio (target: at most 1.5).
# Usage: bench/instances/copy.sh [build dir]   (a Release build without sanitizers)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/bench/short.sh"
build="${1:-$root/build/bench}"
"$root/bench/build.sh" "$build" copy-bench
"$build/bench/instances/copy-bench" "${FILES:-$(sized 10000 1000)}" "${FOLDERS:-$(sized 200 20)}" "${ROUNDS:-$(sized 5 1)}"
