#!/usr/bin/env bash
# Network benchmarks against a local nginx started here with its own config,
# serving HTTPS with HTTP/2 (negotiated by ALPN, as with every real server the
# launcher talks to) under a throwaway self-signed certificate:
#  1. 3,000 files of 10 KB in one download job (file sinks, SHA-1 validators,
#     default concurrency) against curl --parallel --parallel-max 6 on the same
#     list; prints the wall-time ratio (target: at most 1.5).
#  2. One 1 GiB file into a file sink with a SHA-1 validator; prints the peak
#     resident memory of the process over HTTPS with HTTP/1.1 and with HTTP/2
#     (target: under 64 MiB on both).
#  3. What users feel on a real link: 4,000 files of 1-100 KB (sizes spread
#     like game assets, log-uniform) through a relay of our own that adds
#     20 ms of round-trip time (delay-relay, built here; no netem), one job at the
#     default concurrency (6) against curl --parallel --parallel-max 6; prints
#     both times, the per-file cost and the ratios (targets: at most 1.03x
#     curl, at most 1.02x a bare QNetworkAccessManager).
# Not plain HTTP/1.1: Qt 6.4's HTTP/1.1 client reads reply headers one byte per
# read(), which alone puts it several times behind curl, a figure about Qt.
# The job's own log lines go to logs/many.log and logs/one-*.log in the work folder.
# Usage: bench/net/run.sh [build dir]   (default build/netextra-rel, Release, no sanitizers)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/netextra-rel}"
source "$root/bench/short.sh"
rounds="${ROUNDS:-$(sized 3 1)}"
# The sizes: small files, the big file in MiB, files at 20 ms RTT.
small=$(sized 3000 300)
big_mib=$(sized 1024 64)
assets_count=$(sized 4000 300)

"$root/bench/build.sh" "$build" net-bench
"$root/bench/build.sh" "$build" delay-relay
bench="$build/bench/net/net-bench"
command -v curl >/dev/null || { echo "curl is needed" >&2; exit 1; }
source "$root/bench/nginx.sh"

work="$(mktemp -d /tmp/net-bench.XXXXXX)"
cleanup() {
    bench_nginx_stop
    rm -rf "$work"
}
trap cleanup EXIT
bench_nginx_start "$work" "$work/www" || exit 1
mkdir -p "$work/www/small"
cert="$nginx_cert"
port="$nginx_port"
base="$nginx_base"
base1="$nginx_base1"

# Inputs: 3,000 files of 10 KB (10,240 bytes); the 1 GiB file is made after
# their runs, so that its write-back does not fall into them.
head -c $((small * 10240)) /dev/urandom >"$work/blob"
split -b 10240 -a 4 -d "$work/blob" "$work/www/small/f"
rm -f "$work/blob"

list="$work/list.txt"
curl_config="$work/list.curl"
(cd "$work/www/small" && sha1sum f*) | while read -r sum name; do
    echo "$base/small/$name $sum $name"
done >"$list"
while read -r url _ name; do
    printf 'url = "%s"\noutput = "%s"\n' "$url" "$work/out-curl/$name"
done <"$list" >"$curl_config"
[[ $(wc -l <"$list") -eq $small ]] || { echo "expected $small files" >&2; exit 1; }

now() { date +%s%N; }
# Each timed run starts after a sync: what the run before it wrote (curl's
# files before the job's run, the job's before the plain client's) would
# otherwise be written back during it.
best_ours=0 best_curl=0 best_plain=0
for ((i = 0; i < rounds; i++)); do
    rm -rf "$work/out-curl" "$work/out-ours"
    mkdir -p "$work/out-curl" "$work/out-ours"
    sync
    start=$(now)
    curl --parallel --parallel-max 6 --cacert "$cert" --no-progress-meter --silent --show-error --fail --config "$curl_config"
    t_curl=$(($(now) - start))
    sync
    start=$(now)
    "$bench" --ca "$cert" many "$list" "$work/out-ours" >"$work/many.out" 2>"$work/logs/many.log" ||
        { tail -5 "$work/logs/many.log" >&2; exit 1; }
    t_ours=$(($(now) - start))
    sync
    start=$(now)
    "$bench" --ca "$cert" plain "$list" >"$work/plain.out"
    t_plain=$(($(now) - start))
    if ((best_plain == 0 || t_plain < best_plain)); then best_plain=$t_plain; fi
    if ((best_curl == 0 || t_curl < best_curl)); then best_curl=$t_curl; fi
    if ((best_ours == 0 || t_ours < best_ours)); then best_ours=$t_ours; fi
done
# The figures are only meaningful over HTTP/2: check both clients got it.
h2_plain="$(sed -n 's/.*http2 \([0-9]*\).*/\1/p' "$work/plain.out")"
[[ "$h2_plain" == "$small" ]] || { echo "Qt fetched ${h2_plain:-0} of $small files over HTTP/2" >&2; exit 1; }
h2_curl="$(curl --cacert "$cert" --silent --output /dev/null --write-out '%{http_version}' "$(head -1 "$list" | cut -d' ' -f1)")"
[[ "$h2_curl" == 2 ]] || { echo "curl did not negotiate HTTP/2 (got $h2_curl)" >&2; exit 1; }
count=$(find "$work/out-ours" -type f | wc -l)
[[ $count -eq $small ]] || { echo "the job wrote $count files, not $small" >&2; exit 1; }
cmp -s "$work/out-ours/f0000" "$work/www/small/f0000" || { echo "downloaded file differs" >&2; exit 1; }

status=0
awk -v o="$best_ours" -v c="$best_curl" -v n="$rounds" -v f="$small" 'BEGIN {
    r = o / c
    printf "%s %d x 10 KB: launcher %.3f s, curl --parallel-max 6 %.3f s (best of %d), ratio %.2f (target at most 1.5)\n",
        (r > 1.5 ? "MISS" : "PASS"), f, o / 1e9, c / 1e9, n, r }'
awk -v p="$best_plain" -v c="$best_curl" 'BEGIN {
    printf "  for reference, plain QNetworkAccessManager (6 at a time, TCP_NODELAY, no files): %.3f s, ratio %.2f\n", p / 1e9, p / c }'
awk -v o="$best_ours" -v c="$best_curl" 'BEGIN { exit !(o / c > 1.5) }' && status=2

rm -rf "$work/out-ours" "$work/out-curl"
head -c $((big_mib * 1024 * 1024)) /dev/urandom >"$work/www/big.bin"
big_sum="$(sha1sum "$work/www/big.bin" | cut -d' ' -f1)"
# Qt 6.4's HTTP/2 client ignores the reply's read buffer size, so the request
# fetches a large body again over HTTP/1.1 (see Net::Request); both must stay
# under the target.
big_case() { # <base url> <label> -> prints "<rss KiB> <ns>"
    local start t
    start=$(now)
    "$bench" --ca "$cert" one "$1/big.bin" "$work/big.out" "$big_sum" >"$work/one.out" 2>"$work/logs/one-$2.log" ||
        { tail -5 "$work/logs/one-$2.log" >&2; return 1; }
    t=$(($(now) - start))
    cmp -s "$work/big.out" "$work/www/big.bin" || { echo "the 1 GiB download over $2 differs" >&2; return 1; }
    rm -f "$work/big.out"
    echo "$(sed -n 's/.*peak_rss_kib \([0-9]*\).*/\1/p' "$work/one.out") $t"
}
read -r rss_kib t_big < <(big_case "$base1" http1) || exit 1
[[ -n "$rss_kib" ]] || exit 1
awk -v k="$rss_kib" -v t="$t_big" -v m="$big_mib" 'BEGIN {
    printf "%s %s MiB file (HTTPS, HTTP/1.1): peak resident memory %.1f MiB in %.2f s (target under 64 MiB)\n", (k >= 65536 ? "MISS" : "PASS"), m, k / 1024, t / 1e9 }'
((rss_kib < 65536)) || status=2
read -r rss2_kib t2_big < <(big_case "$base" http2) || exit 1
[[ -n "$rss2_kib" ]] || exit 1
awk -v k="$rss2_kib" -v t="$t2_big" -v m="$big_mib" 'BEGIN {
    printf "%s %s MiB file (HTTPS, HTTP/2 offered): peak resident memory %.1f MiB in %.2f s (target under 64 MiB)\n", (k >= 65536 ? "MISS" : "PASS"), m, k / 1024, t / 1e9 }'
((rss2_kib < 65536)) || status=2
rm -f "$work/www/big.bin"

# 3. 4,000 files of 1-100 KB with 20 ms of added round-trip time.
mkdir -p "$work/www/assets"
python3 - "$work/www/assets" "$assets_count" <<'PY'
import math, os, random, sys
random.seed(4000)
folder = sys.argv[1]
for i in range(int(sys.argv[2])):
    size = int(math.exp(random.uniform(math.log(1024), math.log(100 * 1024))))
    with open(os.path.join(folder, "a%04d" % i), "wb") as out:
        out.write(os.urandom(size))
PY
relay_port="$(free_port)"
"$build/bench/net/delay-relay" "$relay_port" "$port" 10 >"$work/relay.out" 2>"$work/logs/relay.log" &
relay_pid=$!
trap 'kill "$relay_pid" 2>/dev/null || true; cleanup' EXIT
for _ in $(seq 50); do grep -q ready "$work/relay.out" 2>/dev/null && break; sleep 0.1; done
relay="https://127.0.0.1:$relay_port"
assets="$work/assets.txt"
(cd "$work/www/assets" && sha1sum a*) | while read -r sum name; do
    echo "$relay/assets/$name $sum $name"
done >"$assets"
while read -r url _ name; do
    printf 'url = "%s"\noutput = "%s"\n' "$url" "$work/out-curl/$name"
done <"$assets" >"$work/assets.curl"
total_kib=$(($(cat "$work/www/assets"/* | wc -c) / 1024))
latency_rounds="${LATENCY_ROUNDS:-$(sized 3 1)}"
best_ours=0 best_curl=0 best_plain=0
for ((i = 0; i < latency_rounds; i++)); do
    rm -rf "$work/out-curl" "$work/out-ours"
    mkdir -p "$work/out-curl" "$work/out-ours"
    sync
    start=$(now)
    curl --parallel --parallel-max 6 --cacert "$cert" --no-progress-meter --silent --show-error --fail --config "$work/assets.curl"
    t_curl=$(($(now) - start))
    sync
    start=$(now)
    "$bench" --ca "$cert" many "$assets" "$work/out-ours" >"$work/assets.out" 2>"$work/logs/assets.log" ||
        { tail -5 "$work/logs/assets.log" >&2; exit 1; }
    t_ours=$(($(now) - start))
    sync
    start=$(now)
    "$bench" --ca "$cert" plain "$assets" >"$work/assets-plain.out"
    t_plain=$(($(now) - start))
    if ((best_curl == 0 || t_curl < best_curl)); then best_curl=$t_curl; fi
    if ((best_ours == 0 || t_ours < best_ours)); then best_ours=$t_ours; fi
    if ((best_plain == 0 || t_plain < best_plain)); then best_plain=$t_plain; fi
done
count=$(find "$work/out-ours" -type f | wc -l)
[[ $count -eq $assets_count ]] || { echo "the job wrote $count files, not $assets_count" >&2; exit 1; }
# Both targets sit within this machine's run-to-run noise (about 2% between
# runs of one client): at most 1.03x curl and at most
# 1.02x a bare QNetworkAccessManager fetching the same files in the same run.
awk -v o="$best_ours" -v c="$best_curl" -v p="$best_plain" -v k="$total_kib" -v n="$latency_rounds" -v f="$assets_count" 'BEGIN {
    r = o / c
    q = o / p
    printf "%s %d files of 1-100 KB (%.0f MiB), 20 ms RTT: launcher %.2f s (%.2f ms per file), curl --parallel-max 6 %.2f s (%.2f ms per file), best of %d, ratio %.2f (target at most 1.03)\n",
        (r > 1.03 ? "MISS" : "PASS"), f, k / 1024, o / 1e9, o / f / 1e6, c / 1e9, c / f / 1e6, n, r
    printf "%s   against a plain QNetworkAccessManager (6 at a time, TCP_NODELAY, no files) %.2f s: ratio %.2f (target at most 1.02); it is %.2fx curl\n",
        (q > 1.02 ? "MISS" : "PASS"), p / 1e9, q, p / c }'
awk -v o="$best_ours" -v c="$best_curl" -v p="$best_plain" 'BEGIN { exit !(o / c > 1.03 || o / p > 1.02) }' && status=2
exit $status
