#!/usr/bin/env bash
# The FTB pages offscreen (a Release build without sanitizers): the FTB App
# list reloaded over 300 folders, the FTB catalogue of 500 packs from a local
# nginx (bench/nginx.sh) beside a bare QNetworkAccessManager fetching the same
# 501 addresses in turn (target: at most 1.2x; curl in turn is printed too),
# and keystrokes over 5,000 FTB and legacy FTB rows.
# Prints the figures and one PASS or MISS line per target; exits with 2 on a
# miss.
# Usage: bench/newinstance/ftb.sh [build dir]   (default build/bench)
#   ROUNDS (default 7) rounds, the best kept: a fill takes about 0.12 s, and
#   the best of three moved between 1.10x and 1.34x from run to run.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/bench/short.sh"
build="${1:-$root/build/bench}"
rounds="${ROUNDS:-$(sized 7 1)}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

"$root/bench/build.sh" "$build" newinstance-ftb-bench
bench="$build/bench/newinstance/newinstance-ftb-bench"
command -v curl >/dev/null || { echo "curl is needed" >&2; exit 1; }
source "$root/bench/nginx.sh"

bench_nginx_run ftb-bench "$bench" "$rounds"
