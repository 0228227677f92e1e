#!/usr/bin/env bash
# A CurseForge pack of 20,000 small files (see bench/README.md) installed
# through the import, its download job and the progress window, the files
# served by a local nginx over HTTPS with HTTP/2 (bench/nginx.sh). The same
# run measures the references on the same files from the same server: curl
# --parallel --parallel-max 6, a bare QNetworkAccessManager keeping six
# requests in flight, and the records step's file-system work alone. Three
# installs in one process (memory read 30 s after the first and the third; 3 s
# with QUORVALE_BENCH_SHORT=1), then one under an in-process accessibility
# client. Prints the figures and a PASS or MISS line per target; exits with 2
# on a miss.
# Usage: bench/scale/pack-install.sh [build dir]   (default build/bench, Release, no sanitizers)
#   With neither FILES nor SIZES set, two cases run: 20,000 files of about 600
#   bytes, then 10,000 files of 1-100 KB. FILES sets the count of one case,
#   SIZES=mixed makes its files 1-100 KB; WINDOW=0 installs without the
#   progress window; LOG=0 without the program's own log (file and model).
#   WARM=0 reads the memory before without a label painted first.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/bench}"

"$root/bench/build.sh" "$build" pack-install-scale-bench
bench="$build/bench/pack-install-scale-bench"
command -v curl >/dev/null || { echo "curl is needed" >&2; exit 1; }
source "$root/bench/nginx.sh"

export QT_QPA_PLATFORM=offscreen
if [[ -n "${FILES:-}" || -n "${SIZES:-}" ]]; then
    bench_nginx_run pack-install-scale-bench "$bench"
fi
status=0
(export FILES=20000; bench_nginx_run pack-install-scale-bench "$bench") || status=$?
(export FILES=10000 SIZES=mixed; bench_nginx_run pack-install-scale-bench "$bench") || { s=$?; ((s > status)) && status=$s; }
exit "$status"
