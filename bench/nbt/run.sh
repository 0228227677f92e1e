#!/usr/bin/env bash
# Reads a 10 MB NBT file (30,000 compounds of 11 small tags, 64 long arrays of
# 8,192 elements, 16 byte arrays of 64 KiB) from memory and from its gzip form,
# writes it back, and prints `gzip -dc` on the same file for reference.
# Goals: read at least 200 MB/s; inflate plus read at least 150 MB/s and
# faster than gzip -dc inflating the same file in the same run.
# Usage: bench/nbt/run.sh [build dir]   (a Release build without sanitizers)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/bench/short.sh"
build="${1:-$root/build/bench}"
"$root/bench/build.sh" "$build" nbt-bench
bench="$build/bench/nbt/nbt-bench"
rounds="${ROUNDS:-$(sized 5 1)}"

work="$(mktemp -d /tmp/nbt-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT
"$bench" make "$work/big.nbt" "$work/big.nbt.gz"

status=0
"$bench" run "$work/big.nbt" "$work/big.nbt.gz" "$rounds" | tee "$work/out.txt" || status=$?

size=$(stat -c %s "$work/big.nbt")
best=0
for ((i = 0; i < rounds; i++)); do
    start=$(date +%s%N)
    gzip -dc "$work/big.nbt.gz" >/dev/null
    took=$(($(date +%s%N) - start))
    if ((best == 0 || took < best)); then best=$took; fi
done
gzip_mbs=$(awk -v s="$size" -v t="$best" 'BEGIN { printf "%.1f", s / t * 1000 }')
echo "gzip -dc (reference) $gzip_mbs MB/s"
# Inflating and reading must beat gzip only inflating, on the same file in the
# same run: a ratio, so a busy machine moves both sides alike.
ours=$(sed -n 's/.*NBT inflate plus read: \([0-9.]*\) MB\/s.*/\1/p' "$work/out.txt")
ratio=$(awk -v a="$ours" -v b="$gzip_mbs" 'BEGIN { printf "%.2f", a / b }')
awk -v r="$ratio" 'BEGIN { exit !(r > 1.0) }' && verdict=PASS || { verdict=MISS; status=2; }
echo "$verdict NBT inflate plus read against gzip -dc: ${ratio}x (target above 1.0)"
exit $status
