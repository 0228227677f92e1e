#!/usr/bin/env bash
# Extraction speed beside bsdtar: both unpack the same zip (4,000 small files and
# 40 files of 2 MiB) in the same run; prints the best of a few rounds and the ratio.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/archives-rel
rounds=${ROUNDS:-5}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVALE_SANITIZE=OFF -DQUORVALE_TESTS=OFF \
    -DQUORVALE_BENCH=ON >/dev/null
cmake --build "$build" --target bench_extract -j "${QUORVALE_JOBS:-$(nproc)}" >/dev/null
tool=$(find "$build/bench" -type f -name bench_extract -perm -u+x | head -n1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/small" "$work/src/big"
for i in $(seq 1 4000); do
    printf 'file %d %s\n' "$i" "$(head -c 200 /dev/urandom | base64 -w0)" > "$work/src/small/f$i.txt"
done
for i in $(seq 1 40); do
    head -c 2097152 /dev/urandom > "$work/src/big/b$i.bin"
done
(cd "$work/src" && bsdtar --format zip -cf "$work/bench.zip" small big)

now_ms() { date +%s%3N; }
best_tar=""
best_ours=""
for r in $(seq 1 "$rounds"); do
    rm -rf "$work/out-tar" "$work/out-ours"; mkdir -p "$work/out-tar"
    sync
    start=$(now_ms); bsdtar -xf "$work/bench.zip" -C "$work/out-tar"; t=$(( $(now_ms) - start ))
    start=$(now_ms); "$tool" "$work/bench.zip" "$work/out-ours" >/dev/null; o=$(( $(now_ms) - start ))
    [ -z "$best_tar" ] || [ "$t" -lt "$best_tar" ] && best_tar=$t
    [ -z "$best_ours" ] || [ "$o" -lt "$best_ours" ] && best_ours=$o
done
diff -r "$work/out-tar" "$work/out-ours" >/dev/null || { echo "extracted trees differ" >&2; exit 1; }
echo "bsdtar -xf: ${best_tar} ms"
echo "extractDir: ${best_ours} ms"
awk -v o="$best_ours" -v t="$best_tar" 'BEGIN { printf "ratio: %.2f (target at most 1.20)\n", o / t }'
