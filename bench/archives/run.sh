#!/usr/bin/env bash
# Extraction speed beside bsdtar: both unpack the same zip (4,000 small files and
# 40 files of 2 MiB) in the same run; prints the best of a few rounds and the ratio.
# bsdtar is timed as a whole process, the launcher's extraction from inside.
# Usage: bench/archives/run.sh [build dir]   (default build/archives-rel, Release, no sanitizers)
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/short.sh
build="${1:-build/archives-rel}"
rounds=${ROUNDS:-$(sized 5 1)}
bench/build.sh "$build" bench_extract
tool=$(find "$build/bench" -type f -name bench_extract -perm -u+x | head -n1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work/src" "$(sized 4000 400)" "$(sized 40 4)" <<'PY'
import os, sys
root = sys.argv[1]
os.makedirs(f"{root}/small"); os.makedirs(f"{root}/big")
for i in range(1, int(sys.argv[2]) + 1):
    with open(f"{root}/small/f{i}.txt", "wb") as f:
        f.write(b"file %d " % i + os.urandom(150).hex().encode() + b"\n")
for i in range(1, int(sys.argv[3]) + 1):
    with open(f"{root}/big/b{i}.bin", "wb") as f:
        f.write(os.urandom(2 * 1024 * 1024))
PY
(cd "$work/src" && bsdtar --format zip -cf "$work/bench.zip" small big)

now_ms() { date +%s%3N; }
best_tar=""
best_ours=""
run_tar() { rm -rf "$work/out-tar"; mkdir -p "$work/out-tar"; sync
    local start; start=$(now_ms); bsdtar -xf "$work/bench.zip" -C "$work/out-tar"; t=$(( $(now_ms) - start )); }
run_ours() { rm -rf "$work/out-ours"; sync
    # The program times the extraction itself, without loading Qt.
    o=$("$tool" "$work/bench.zip" "$work/out-ours"); }
# Rounds alternate which tool goes first, so neither always meets a busier disk.
for r in $(seq 1 "$rounds"); do
    if [ $((r % 2)) -eq 1 ]; then run_tar; run_ours; else run_ours; run_tar; fi
    if [ -z "$best_tar" ] || [ "$t" -lt "$best_tar" ]; then best_tar=$t; fi
    if [ -z "$best_ours" ] || [ "$o" -lt "$best_ours" ]; then best_ours=$o; fi
done
diff -r "$work/out-tar" "$work/out-ours" >/dev/null || { echo "extracted trees differ" >&2; exit 1; }
echo "bsdtar -xf: ${best_tar} ms"
echo "extractDir: ${best_ours} ms"
. bench/verdict.sh
ratio=$(awk -v o="$best_ours" -v t="$best_tar" 'BEGIN { printf "%.2f", o / t }')
verdict "$ratio" "<=" 1.20 "extraction: ratio $ratio to bsdtar (target at most 1.20)"
exit $bench_status
