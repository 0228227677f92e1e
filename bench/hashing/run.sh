#!/usr/bin/env bash
# Hashes one 512 MiB file with the launcher's hashing and with `openssl dgst`, in
# the same run, and prints each throughput ratio (launcher / openssl; goal: 0.9 or
# more) and the fingerprint speed (goal: 1 GB/s or more).
# Usage: bench/hashing/run.sh [build dir]   (a Release build without sanitizers)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/bench/short.sh"
build="${1:-$root/build/bench}"
"$root/bench/build.sh" "$build" hashing-bench
. "$root/bench/verdict.sh"
bench="$build/bench/hashing/hashing-bench"
runs="${RUNS:-$(sized 5 1)}"

file="$(mktemp /tmp/hashing-bench.XXXXXX)"
trap 'rm -f "$file"' EXIT
# Written in 1 MiB pieces: a file written 4 KiB at a time (as by `head -c`) stays in
# the page cache in 4 KiB pages, which cost the kernel twice as much to read back as
# the larger ones a file read from disk or written in large pieces gets.
dd if=/dev/urandom of="$file" bs=1M count="$(sized 512 32)" iflag=fullblock status=none
size=$(stat -c %s "$file")
cat "$file" >/dev/null # into the page cache, so both sides read from memory

now() { date +%s%N; }
# Wall time of one run of the given command, in nanoseconds.
took() {
    local start end
    start=$(now)
    "$@" >/dev/null
    end=$(now)
    echo $((end - start))
}
min() { if (($1 == 0 || $2 < $1)); then echo "$2"; else echo "$1"; fi; }

status=0
printf '%-9s %13s %13s %7s\n' algorithm "launcher MB/s" "openssl MB/s" ratio
for algorithm in md5 sha1 sha256 sha512; do
    ours="$("$bench" "$algorithm" "$file" | cut -d' ' -f1)"
    theirs="$(openssl dgst "-$algorithm" -r "$file" | cut -d' ' -f1)"
    if [[ "$ours" != "$theirs" ]]; then
        echo "$algorithm: digests differ: $ours vs $theirs" >&2
        status=1
    fi
    # Alternate the two so that both see the same load on the machine; keep the best of each.
    t_ours=0 t_theirs=0
    for ((i = 0; i < runs; i++)); do
        t_ours=$(min "$t_ours" "$(took "$bench" "$algorithm" "$file")")
        t_theirs=$(min "$t_theirs" "$(took openssl dgst "-$algorithm" "$file")")
    done
    awk -v a="$algorithm" -v s="$size" -v o="$t_ours" -v t="$t_theirs" 'BEGIN {
        printf "%-9s %13.0f %13.0f %7.2f\n", a, s / o * 1000, s / t * 1000, t / o }'
    ratio=$(awk -v o="$t_ours" -v t="$t_theirs" 'BEGIN { printf "%.2f", t / o }')
    verdict "$ratio" ">=" 0.9 "$algorithm: throughput ratio $ratio to openssl (target at least 0.9)"
done

# The fingerprint has no outside reference: its own timing of the hash call (open,
# both passes, close) is used, without the start-up of the program.
best_murmur=0
for ((i = 0; i < runs; i++)); do
    seconds="$("$bench" murmur2 "$file" | cut -d' ' -f2)"
    best_murmur=$(awk -v b="$best_murmur" -v s="$seconds" 'BEGIN { print (b == 0 || s < b) ? s : b }')
done
gbs=$(awk -v s="$size" -v t="$best_murmur" 'BEGIN { printf "%.2f", s / t / 1e9 }')
verdict "$gbs" ">=" 1 "murmur2 fingerprint: $gbs GB/s (target at least 1 GB/s)"
# A wrong digest outweighs a missed target.
[ $status -ne 0 ] && exit $status
exit $bench_status
