#!/usr/bin/env bash
# The FTB pages offscreen (a Release build without sanitizers): the FTB App
# list reloaded over 300 folders, the FTB catalogue of 500 packs from a local
# nginx (bench/nginx.sh) beside curl fetching the same 501 addresses in turn
# over one connection, and keystrokes over 5,000 FTB and legacy FTB rows.
# Prints the figures and one PASS or MISS line per target; exits with 2 on a
# miss.
# Usage: bench/newinstance/ftb.sh [build dir]   (default build/bench)
#   ROUNDS (default 3) rounds, the best kept.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/bench}"
rounds="${ROUNDS:-3}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

"$root/bench/build.sh" "$build" newinstance-ftb-bench
bench="$build/bench/newinstance/newinstance-ftb-bench"
command -v curl >/dev/null || { echo "curl is needed" >&2; exit 1; }
source "$root/bench/nginx.sh"

work="$(mktemp -d /tmp/ftb-bench.XXXXXX)"
cleanup() {
    bench_nginx_stop
    rm -rf "$work"
}
trap cleanup EXIT
bench_nginx_start "$work" "$work/www" || exit 1
status=0
"$bench" "$work/www" "$nginx_base" "$nginx_cert" "$rounds" 2>"$work/logs/bench.log" || status=$?
if ((status == 1)); then
    tail -5 "$work/logs/bench.log" >&2
fi
exit "$status"
