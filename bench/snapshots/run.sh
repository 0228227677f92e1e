#!/usr/bin/env bash
# The instance studio's snapshot and restore of a large instance. Makes a game
# folder of 20,000 files and 1 GiB (a world of 8 MiB region files, 200 mod
# jars, many small configs), takes a snapshot with backupInstance, restores it
# into the game folder, and copies the same five entries with `cp -a`, best of
# ROUNDS (default 3) each. Targets: the restore at most 1.5 times cp's time;
# the longest gap between 10 ms GUI-thread timer ticks under 50 ms during
# each of the snapshot and the restore. The snapshot's own ratio to cp is
# printed for information (bench/quorvale holds its target).
# Usage: bench/snapshots/run.sh [build dir]   (a Release build without sanitizers)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/bench/short.sh"
build="${1:-$root/build/bench}"
"$root/bench/build.sh" "$build" quorvale-snapshots-bench
bench="$build/bench/snapshots/quorvale-snapshots-bench"
rounds="${ROUNDS:-$(sized 3 1)}"
source "$root/bench/verdict.sh"
export QT_QPA_PLATFORM=offscreen

work="$(mktemp -d /tmp/quorvale-snapshots.XXXXXX)"
trap 'rm -rf "$work"' EXIT
instance="$work/instance"
"$bench" make-game "$instance"
game="$instance/minecraft"
size=$(du -sb "$game" | cut -f1)
files=$(find "$game" -type f | wc -l)

best() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == 0 || b < a) ? b : a }'; }
worst() { awk -v a="$1" -v b="$2" 'BEGIN { print (b > a) ? b : a }'; }
best_backup=0
best_restore=0
best_cp=0
gap_backup=0
gap_restore=0
for ((i = 0; i < rounds; i++)); do
    rm -rf "$instance/.quorvale/backups" "$work/copy"
    sync
    read -r took gap < <("$bench" backup "$instance")
    best_backup=$(best "$best_backup" "$took")
    gap_backup=$(worst "$gap_backup" "$gap")
    sync
    read -r took gap < <("$bench" restore "$instance")
    best_restore=$(best "$best_restore" "$took")
    gap_restore=$(worst "$gap_restore" "$gap")
    mkdir -p "$work/copy"
    sync
    start=$(date +%s%N)
    (cd "$game" && cp -a saves config mods options.txt servers.dat "$work/copy/")
    took=$(awk -v ns="$(($(date +%s%N) - start))" 'BEGIN { printf "%.6f", ns / 1e9 }')
    best_cp=$(best "$best_cp" "$took")
done

echo "game folder: $files files, $(awk -v s="$size" 'BEGIN { printf "%.0f MiB", s / 1048576 }'); load average: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v s="$size" -v b="$best_backup" -v r="$best_restore" -v c="$best_cp" 'BEGIN {
    printf "backupInstance %.2f s (%.2fx cp -a)  restore %.2f s  cp -a %.2f s\n", b, b / c, r, c }'
ratio=$(awk -v r="$best_restore" -v c="$best_cp" 'BEGIN { printf "%.2f", r / c }')
verdict "$ratio" "<=" 1.5 "restore / cp -a $ratio (target: at most 1.50)"
status=$bench_status
verdict "$gap_backup" "<" 50 "longest GUI tick gap during the snapshot ${gap_backup} ms (target: under 50 ms)"
[[ $bench_status -eq 0 ]] || status=$bench_status
verdict "$gap_restore" "<" 50 "longest GUI tick gap during the restore ${gap_restore} ms (target: under 50 ms)"
[[ $bench_status -eq 0 ]] || status=$bench_status
exit $status
