#!/usr/bin/env bash
# Times launch preparation, warm: a created Fabric instance with LIBRARIES
# libraries (default 300, four of them native jars) and a virtual asset index of
# OBJECTS objects (default 4,000), all present, the index answered 304 and the
# Java check cached, from the launch task's start until Java is started, without
# `lspci` on the PATH (goal: under 250 ms). Runs it again with half the
# libraries and with half the objects, and prints each step's time and the cost
# per library and per asset object as the slopes between the runs (each size
# run REPEATS times, alternating; the best run of each counts).
# Exits with 2 when the goal is missed.
# Usage: bench/launch/prep.sh [build dir]   (Release; without -DQUORVALE_TESTS=ON, <build dir>-prep is used)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/bench/short.sh"
build="${1:-$root/build/bench-prep}"
libraries="${LIBRARIES:-$(sized 300 50)}"
objects="${OBJECTS:-$(sized 4000 400)}"
# The program reuses the test support library, so its build folder has the
# tests on. A round of every benchmark hands over the benchmarks' own build,
# which has them off: this one then keeps a build of its own beside it.
if [[ -f "$build/CMakeCache.txt" ]] && ! grep -q '^QUORVALE_TESTS:BOOL=ON' "$build/CMakeCache.txt"; then
    build="$build-prep"
fi
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    log="$(mktemp /tmp/bench-build.XXXXXX)"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVALE_SANITIZE=OFF \
        -DQUORVALE_BENCH=ON -DQUORVALE_TESTS=ON >"$log" 2>&1 || { cat "$log" >&2; rm -f "$log"; exit 1; }
    rm -f "$log"
elif ! grep -q '^QUORVALE_TESTS:BOOL=ON' "$build/CMakeCache.txt"; then
    echo "$build was configured without -DQUORVALE_TESTS=ON" >&2
    exit 1
fi
"$root/bench/build.sh" "$build" launch-prep-bench

# The PATH without any folder that holds lspci.
path=""
IFS=: read -ra dirs <<<"$PATH"
for dir in "${dirs[@]}"; do
    [[ -x "$dir/lspci" ]] || path="${path:+$path:}$dir"
done

# Runs one size and keeps its time in $last; the report of the fastest run of
# each size is printed at the end.
declare -A best report
run() {
    local out time
    out="$(PATH="$path" QT_QPA_PLATFORM=offscreen "$build/bench/launch/launch-prep-bench" "$1" "$2")"
    time="$(awk '/^result/ { print $4 }' <<<"$out")"
    if [[ -z "${best[$1 $2]:-}" ]] || awk -v a="$time" -v b="${best[$1 $2]}" 'BEGIN { exit !(a < b) }'; then
        best[$1 $2]="$time"
        report[$1 $2]="$out"
    fi
}
# The sizes alternate, REPEATS times (default 3), so a busy moment of the
# machine does not fall on one size only.
sizes=("$libraries $objects" "$((libraries / 2)) $objects" "$libraries $((objects / 2))")
for ((repeat = 0; repeat < ${REPEATS:-$(sized 3 1)}; ++repeat)); do
    for size in "${sizes[@]}"; do
        run $size
    done
done
for size in "${sizes[@]}"; do
    printf '%s\n\n' "${report[$size]}"
done
full="${best[${sizes[0]}]}"
halfLibraries="${best[${sizes[1]}]}"
halfObjects="${best[${sizes[2]}]}"
awk -v full="$full" -v hl="$halfLibraries" -v ho="$halfObjects" -v l="$libraries" -v o="$objects" 'BEGIN {
    printf "per library:      %.3f ms (%d against %d libraries: %.1f against %.1f ms)\n", (full - hl) / (l - int(l / 2)), l, int(l / 2), full, hl
    printf "per asset object: %.4f ms (%d against %d objects: %.1f against %.1f ms)\n", (full - ho) / (o - int(o / 2)), o, int(o / 2), full, ho
    printf "%s launch preparation: %.1f ms for %d libraries and %d objects, %.2f of the 250 ms goal (target under 250 ms)\n", (full < 250 ? "PASS" : "MISS"), full, l, o, full / 250
    exit full < 250 ? 0 : 2
}'
