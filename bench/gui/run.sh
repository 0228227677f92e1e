#!/usr/bin/env bash
# Runs every GUI responsiveness scenario (each gui-* program of bench/gui) and
# prints, for each, the worst lateness of a 5 ms timer on its GUI thread and,
# where the scenario aborts its task, the time from the abort to the task's end,
# each with PASS or MISS against its target; the pack installs also while
# another process writes heavily to the same disk. Exits with 2 on any MISS,
# 1 when a scenario failed. Inputs are generated in temporary folders; see README.md for
# the variables that make them smaller.
# Usage: bench/gui/run.sh [build dir]   (a Release build without sanitizers)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/bench}"
lateness_target_ms="${LATENESS_TARGET_MS:-50}"
abort_target_ms="${ABORT_TARGET_MS:-1000}"
"$root/bench/build.sh" "$build" gui-bench
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

# below <value> <target>: whether value < target (decimals allowed).
below() { awk -v v="$1" -v t="$2" 'BEGIN { exit !(v < t) }'; }

# The installs that copy and unpack big files run a second time while another
# process writes heavily to the same file system: whatever their GUI thread
# waits on the disk for then shows.
busy_disk=(flame-pack-update flame-blocked-files)
work="$(mktemp -d "${TMPDIR:-/tmp}/gui-bench.XXXXXX")"
writer_pid=""
stop_writer() {
    if [[ -n "$writer_pid" ]]; then
        kill "$writer_pid" 2>/dev/null || true
        wait "$writer_pid" 2>/dev/null || true
    fi
    writer_pid=""
}
trap 'stop_writer; rm -rf "$work"' EXIT
# 16 MiB written synchronously at a time (each block reaches the disk before
# the next), 256 MiB a pass over the same file, for at most 20 minutes.
start_writer() {
    (
        end=$(($(date +%s) + 1200))
        while (($(date +%s) < end)); do
            dd if=/dev/zero of="$work/writer.bin" bs=16M count=16 oflag=dsync status=none || exit 0
        done
    ) &
    writer_pid=$!
}

status=0
found=0
# run_scenario <program> <label>: runs it and prints its verdicts.
run_scenario() {
    local program="$1" name="$2" output line lateness abort verdict
    if ! output="$("$program")"; then
        echo "$name: FAILED (the scenario did not run to its end)"
        status=1
        return
    fi
    line="$(grep '^RESULT ' <<<"$output" | tail -n 1)"
    lateness="$(sed -n 's/.* lateness_ms=\([0-9.]*\).*/\1/p' <<<"$line")"
    abort="$(sed -n 's/.* abort_ms=\([0-9.]*\).*/\1/p' <<<"$line")"
    if [[ -z "$lateness" ]]; then
        echo "$name: FAILED (no result line)"
        status=1
        return
    fi
    verdict=PASS
    below "$lateness" "$lateness_target_ms" || { verdict=MISS; ((status == 1)) || status=2; }
    printf '%-18s worst GUI-timer lateness %8.1f ms (target < %s ms)  %s\n' \
        "$name" "$lateness" "$lateness_target_ms" "$verdict"
    if [[ -n "$abort" ]]; then
        verdict=PASS
        below "$abort" "$abort_target_ms" || { verdict=MISS; ((status == 1)) || status=2; }
        printf '%-18s abort to end            %8.1f ms (target < %s ms)  %s\n' \
            "$name" "$abort" "$abort_target_ms" "$verdict"
    fi
}
for program in "$build"/bench/gui/gui-*; do
    [[ -x "$program" && -f "$program" ]] || continue
    found=1
    name="$(basename "$program")"
    name="${name#gui-}"
    run_scenario "$program" "$name"
done
for name in "${busy_disk[@]}"; do
    program="$build/bench/gui/gui-$name"
    [[ -x "$program" ]] || continue
    start_writer
    TMPDIR="$work" run_scenario "$program" "$name, disk busy"
    stop_writer
done
if [[ "$found" == 0 ]]; then
    echo "no gui-* programs in $build/bench/gui" >&2
    exit 1
fi
exit "$status"
