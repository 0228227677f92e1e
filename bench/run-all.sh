#!/usr/bin/env bash
# Runs every benchmark's run.sh against one Release build and gathers their
# PASS and MISS lines, so that a round of all of them is one command.
# Usage: bench/run-all.sh <build dir> <output dir> [benchmark...]
#   A benchmark is named by its folder (its run.sh) or folder/script for the
#   folder's other scripts (launch/prep runs bench/launch/prep.sh).
#   CORES: the cores to pin to (default: all); the Java benchmark gets the
#   first two of them. Each benchmark's whole output goes to <output dir>/<name>.log
#   ("/" in the name as "-"),
#   the verdict lines to <output dir>/summary. Exits 2 when any target is missed,
#   1 when a benchmark itself failed, printed no verdict or printed a figure
#   that is not a measurement (bench/check-figures.py).
#   QUORVALE_BENCH_SHORT=1: CI's short run, small sizes and one round in every
#   benchmark; a missed target is then no failure, since these sizes say
#   nothing about the targets.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "$1")"
out="$2"
shift 2
mkdir -p "$out"
names=("$@")
# A benchmark is a folder's run.sh (named after the folder) or another script
# of its own there (named folder/script); themes.sh is part of ui's run.sh.
if [ ${#names[@]} -eq 0 ]; then
    for script in "$root"/bench/*/*.sh; do
        folder="$(basename "$(dirname "$script")")"
        case "$(basename "$script")" in
        run.sh) names+=("$folder") ;;
        themes.sh) ;;
        *) names+=("$folder/$(basename "$script" .sh)") ;;
        esac
    done
fi
pin=()
if [ -n "${CORES:-}" ]; then
    pin=(taskset -c "$CORES")
    # The Java benchmark pins itself to two cores.
    first="$(echo "$CORES" | tr ',' '\n' | sed 's/-.*//' | head -n 1)"
    export CORES="$first,$((first + 1))"
fi
# The busy and stolen time of the whole machine, from /proc/stat: on a
# virtual machine the host may take the cores a benchmark asked for, which
# moves its figures however quiet the machine itself is.
cpu_times() { awk '/^cpu / { print $2 + $3 + $4 + $7 + $8, $9; exit }' /proc/stat; }
worst=0
# Seconds a benchmark may take; a short one that hangs must not hold CI long.
limit=1800
[ "${QUORVALE_BENCH_SHORT:-0}" = 1 ] && limit=600
: >"$out/summary"
for name in "${names[@]}"; do
    # The last benchmark's files are written back before this one starts.
    sync
    start=$(date +%s)
    read -r busy0 steal0 < <(cpu_times)
    script="$root/bench/$name/run.sh"
    [[ "$name" == */* ]] && script="$root/bench/$name.sh"
    log="$out/${name//\//-}.log"
    extra=()
    # The pack install's script sizes its one case by FILES.
    [[ "${QUORVALE_BENCH_SHORT:-0}" == 1 && "$name" == scale/pack-install ]] && extra=(FILES=300)
    "${pin[@]}" env "${extra[@]}" timeout "$limit" "$script" "$build" >"$log" 2>&1
    status=$?
    secs=$(($(date +%s) - start))
    read -r busy1 steal1 < <(cpu_times)
    stolen="$(awk -v b=$((busy1 - busy0)) -v s=$((steal1 - steal0)) 'BEGIN { printf "%.0f", (b + s > 0 ? 100 * s / (b + s) : 0) }')"
    problems="$(python3 "$root/bench/check-figures.py" "$log")" || status=1
    {
        echo "== $name (exit $status, ${secs} s, ${stolen}% of the machine's CPU time stolen by the host)"
        grep -E '(^(PASS|MISS) )|( (PASS|MISS)$)' "$log"
        [ -z "$problems" ] || sed 's/^/FAILED /' <<<"$problems"
    } >>"$out/summary"
    if [ $status -ne 0 ] && [ $status -ne 2 ]; then
        echo "$name failed (exit $status); the end of its output:" >>"$out/summary"
        tail -n 15 "$log" | sed 's/^/    /' >>"$out/summary"
    fi
    [ $status -eq 2 ] && [ "${QUORVALE_BENCH_SHORT:-0}" = 1 ] && status=0
    if [ $status -eq 2 ]; then
        [ $worst -eq 0 ] && worst=2
    elif [ $status -ne 0 ]; then
        worst=1
    fi
done
cat "$out/summary"
exit $worst
