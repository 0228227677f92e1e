#!/usr/bin/env bash
# folderSize beside `du -sb` over the same tree of 20,000 files in 2,000
# folders, warm, best of ROUNDS (default 5) each; du is timed as a whole
# process, folderSize from inside. Prints files per second and the ratio;
# target: at most 1.5 times du's time.
# Usage: bench/studio/run.sh [build dir]   (a Release build without sanitizers)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/bench/short.sh"
build="${1:-$root/build/bench}"
"$root/bench/build.sh" "$build" quorvale-studio-bench
bench="$build/bench/studio/quorvale-studio-bench"
rounds="${ROUNDS:-$(sized 5 1)}"
source "$root/bench/verdict.sh"

work="$(mktemp -d /tmp/studio-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT
"$bench" make-tree "$work/tree"
files=$(find "$work/tree" -type f | wc -l)
du -sb "$work/tree" >/dev/null  # warm the caches for both

best_du=0
for ((i = 0; i < rounds; i++)); do
    start=$(date +%s%N)
    du -sb "$work/tree" >/dev/null
    ns=$(($(date +%s%N) - start))
    if ((best_du == 0 || ns < best_du)); then best_du=$ns; fi
done
read -r best_ours bytes < <("$bench" size "$work/tree" "$rounds")

awk -v f="$files" -v a="$best_ours" -v b="$best_du" -v s="$bytes" 'BEGIN {
    printf "folderSize %.1f ms (%.0f files/s, %d bytes)  du -sb %.1f ms (%.0f files/s)\n",
        a / 1e6, f / (a / 1e9), s, b / 1e6, f / (b / 1e9) }'
ratio=$(awk -v a="$best_ours" -v b="$best_du" 'BEGIN { printf "%.2f", a / b }')
verdict "$ratio" "<=" 1.5 "folderSize / du -sb $ratio (target: at most 1.50)"
exit $bench_status
