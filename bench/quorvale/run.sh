#!/usr/bin/env bash
# The shell services' speed. Makes a game folder of 2,000 files and 300 MiB
# (worlds, 150 mod jars, config), snapshots it with createSnapshot and copies
# the same five entries with `cp -r`, alternating, best of ROUNDS (default 3)
# each; target: at most 1.2 times cp's time. A snapshot is marked whole only
# once its data is on disk, so cp's copy is synced too (`sync -f`, one sync of
# its file system) inside its time; cp's time without the sync is printed. Then the server collection over
# 200 instances (20 "servers.dat" entries and 5 extra servers each; target:
# under 40 ms warm) and redact of a 512 KiB log tail with a 64 KiB line
# without spaces (target: under 100 ms).
# Usage: bench/quorvale/run.sh [build dir]   (a Release build without sanitizers)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/bench/short.sh"
build="${1:-$root/build/bench}"
"$root/bench/build.sh" "$build" quorvale-features-bench
bench="$build/bench/quorvale/quorvale-features-bench"
rounds="${ROUNDS:-$(sized 3 1)}"
source "$root/bench/verdict.sh"

work="$(mktemp -d /tmp/quorvale-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT
"$bench" make-game "$work/game"
size=$(du -sb "$work/game" | cut -f1)

best_snap=0
best_cp=0
best_cp_unsynced=0
for ((i = 0; i < rounds; i++)); do
    rm -rf "$work/backups" "$work/copy"
    sync
    took=$("$bench" snapshot "$work/game" "$work/backups")
    ns=$(awk -v s="$took" 'BEGIN { printf "%d", s * 1e9 }')
    if ((best_snap == 0 || ns < best_snap)); then best_snap=$ns; fi
    mkdir -p "$work/copy"
    sync
    start=$(date +%s%N)
    (cd "$work/game" && cp -r saves config mods options.txt servers.dat "$work/copy/")
    copied=$(date +%s%N)
    sync -f "$work/copy"
    ns=$(($(date +%s%N) - start))
    if ((best_cp == 0 || ns < best_cp)); then best_cp=$ns; fi
    ns=$((copied - start))
    if ((best_cp_unsynced == 0 || ns < best_cp_unsynced)); then best_cp_unsynced=$ns; fi
done
awk -v s="$size" -v a="$best_snap" -v b="$best_cp" -v u="$best_cp_unsynced" 'BEGIN {
    printf "createSnapshot %7.1f MiB/s  cp -r and sync %7.1f MiB/s  cp -r alone %7.1f MiB/s (snapshot / cp -r alone %.2f)\n",
        s / 1048576 / (a / 1e9), s / 1048576 / (b / 1e9), s / 1048576 / (u / 1e9), a / u }'
ratio=$(awk -v a="$best_snap" -v b="$best_cp" 'BEGIN { printf "%.2f", a / b }')

verdict "$ratio" "<=" 1.2 "createSnapshot / cp -r and sync $ratio (target: at most 1.20)"
status=$bench_status
"$bench" collect 5 || status=$?
"$bench" redact 5 || status=$?
exit $status
