#!/usr/bin/env bash
# A CurseForge pack of 20,000 small files (see bench/README.md) installed
# through the import, its download job and the progress window, the files
# served by a local nginx over HTTPS with HTTP/2 (bench/nginx.sh), against curl
# --parallel --parallel-max 6 on the same files in the same run. Prints the
# times, the resident memory before, at the peak and after, and a PASS or MISS
# line per target; exits with 2 on a miss.
# Usage: bench/scale/pack-install.sh [build dir]   (default build/bench, Release, no sanitizers)
#   With neither FILES nor SIZES set, two cases run: 20,000 files of about 600
#   bytes, then 10,000 files of 1-100 KB. FILES sets the count of one case,
#   SIZES=mixed makes its files 1-100 KB; WINDOW=0 installs without the
#   progress window.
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
