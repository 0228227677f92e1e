#!/usr/bin/env bash
# Builds and runs the benchmarks at players' sizes (a Release build without
# sanitizers): every case of bench/scale, or the cases named. Each case is one
# program, scale-<case>, that prints its own PASS and MISS lines against
# same-run references. Exits with 2 when a target is missed, 1 when a case
# failed to run.
# Usage: bench/scale/run.sh [build dir] [case...]   (default build/bench, every case)
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/bench}"
shift $(( $# > 0 ? 1 : 0 ))
cases=("$@")
if [ ${#cases[@]} -eq 0 ]; then
    "$root/bench/build.sh" "$build" scale-bench || exit 1
    for program in "$build"/bench/scale/scale-*; do
        [[ -x "$program" && -f "$program" ]] || continue
        name="$(basename "$program")"
        cases+=("${name#scale-}")
    done
else
    for name in "${cases[@]}"; do
        "$root/bench/build.sh" "$build" "scale-$name" || exit 1
    done
fi
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
status=0
for name in "${cases[@]}"; do
    program="$build/bench/scale/scale-$name"
    echo "== $name"
    "$program"
    code=$?
    if [ $code -eq 2 ]; then
        [ $status -eq 0 ] && status=2
    elif [ $code -ne 0 ]; then
        echo "$name: FAILED (exit $code)"
        status=1
    fi
done
exit $status
