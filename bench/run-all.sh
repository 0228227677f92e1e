#!/usr/bin/env bash
# Runs every benchmark's run.sh against one Release build and gathers their
# PASS and MISS lines, so that a round of all of them is one command.
# Usage: bench/run-all.sh <build dir> <output dir> [benchmark...]
#   CORES: the cores to pin to (default: all); the Java benchmark gets the
#   first two of them. Each benchmark's whole output goes to <output dir>/<name>.log,
#   the verdict lines to <output dir>/summary. Exits 2 when any target is missed,
#   1 when a benchmark itself failed.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "$1")"
out="$2"
shift 2
mkdir -p "$out"
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for script in "$root"/bench/*/run.sh; do
        names+=("$(basename "$(dirname "$script")")")
    done
fi
pin=()
if [ -n "${CORES:-}" ]; then
    pin=(taskset -c "$CORES")
    # The Java benchmark pins itself to two cores.
    first="$(echo "$CORES" | tr ',' '\n' | sed 's/-.*//' | head -n 1)"
    export CORES="$first,$((first + 1))"
fi
worst=0
: >"$out/summary"
for name in "${names[@]}"; do
    # The last benchmark's files are written back before this one starts.
    sync
    start=$(date +%s)
    "${pin[@]}" timeout 1800 "$root/bench/$name/run.sh" "$build" >"$out/$name.log" 2>&1
    status=$?
    secs=$(($(date +%s) - start))
    {
        echo "== $name (exit $status, ${secs} s)"
        grep -E '(^(PASS|MISS) )|( (PASS|MISS)$)' "$out/$name.log"
    } >>"$out/summary"
    if [ $status -eq 2 ]; then
        [ $worst -eq 0 ] && worst=2
    elif [ $status -ne 0 ]; then
        worst=1
    fi
done
cat "$out/summary"
exit $worst
