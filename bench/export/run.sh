#!/usr/bin/env bash
# The instance export beside bsdtar: an instance of 5,000 files and about
# 500 MiB (100 mods of 4 MiB, a world of 4,500 files, 400 configs). The file
# collection that the export dialog runs on the GUI thread must stay under
# 150 ms; collection plus the zip export at most 1.3x `bsdtar --format zip
# -cf` of the same tree in the same run. Prints the best of a few rounds.
# Usage: bench/export/run.sh [build dir]   (default build/export-rel, Release, no sanitizers)
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/short.sh
build="${1:-build/export-rel}"
rounds=${ROUNDS:-$(sized 3 1)}
bench/build.sh "$build" bench_export
tool=$(find "$build/bench" -type f -name bench_export -perm -u+x | head -n1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work/instance" "$(sized 10 1)" <<'PY'
import os, sys
root = sys.argv[1]
scale = int(sys.argv[2])  # tenths of the full instance
game = f"{root}/minecraft"
for sub in ("mods", "saves/World/region", "config"):
    os.makedirs(f"{game}/{sub}", exist_ok=True)
with open(f"{root}/instance.cfg", "w") as f:
    f.write("name=Bench\n")
for i in range(10 * scale):
    with open(f"{game}/mods/mod{i}.jar", "wb") as f:
        f.write(os.urandom(4 * 1024 * 1024))
for i in range(450 * scale - 1):
    with open(f"{game}/saves/World/region/r.{i}.mca", "wb") as f:
        f.write(os.urandom(9 * 1024) + bytes(9 * 1024))
for i in range(40 * scale):
    with open(f"{game}/config/c{i}.toml", "w") as f:
        f.write(f"# config {i}\nvalue = {i}\n" * 40)
PY

now_ms() { date +%s%3N; }
best_tar=""
best_ours=""
collect=""
run_tar() { rm -f "$work/tar.zip"; sync
    local start; start=$(now_ms); (cd "$work/instance" && bsdtar --format zip -cf "$work/tar.zip" .); t=$(( $(now_ms) - start )); }
run_ours() { rm -f "$work/ours.zip"; sync
    local start; start=$(now_ms); out=$("$tool" "$work/instance" "$work/ours.zip" || true); o=$(( $(now_ms) - start ))
    collect=$(echo "$out" | awk '/^collection/ { print $2 }')
    echo "$out" | grep -E '^(PASS|MISS)' > "$work/collect-verdict" || true; }
for r in $(seq 1 "$rounds"); do
    if [ $((r % 2)) -eq 1 ]; then run_tar; run_ours; else run_ours; run_tar; fi
    if [ -z "$best_tar" ] || [ "$t" -lt "$best_tar" ]; then best_tar=$t; fi
    if [ -z "$best_ours" ] || [ "$o" -lt "$best_ours" ]; then best_ours=$o; fi
done
echo "bsdtar --format zip -cf: ${best_tar} ms"
echo "collection and ExportToZipTask: ${best_ours} ms"
echo "collection: ${collect} us per file"
. bench/verdict.sh
cat "$work/collect-verdict"
grep -q '^MISS' "$work/collect-verdict" && bench_status=2
ratio=$(awk -v o="$best_ours" -v t="$best_tar" 'BEGIN { printf "%.2f", o / t }')
verdict "$ratio" "<=" 1.30 "export: ratio $ratio to bsdtar (target at most 1.30)"
exit $bench_status
