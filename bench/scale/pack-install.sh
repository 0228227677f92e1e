#!/usr/bin/env bash
# A CurseForge pack of 20,000 small files (see bench/README.md) installed
# through the import, its download job and the progress window, the files
# served by a local nginx over HTTPS with HTTP/2 (bench/nginx.sh), against curl
# --parallel --parallel-max 6 on the same files in the same run. Prints the
# times, the resident memory before, at the peak and after, and a PASS or MISS
# line per target; exits with 2 on a miss.
# Usage: bench/scale/pack-install.sh [build dir]   (default build/bench, Release, no sanitizers)
#   FILES (default 20000) files in the pack; WINDOW=0 installs without the
#   progress window.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/bench}"

"$root/bench/build.sh" "$build" pack-install-scale-bench
bench="$build/bench/pack-install-scale-bench"
command -v curl >/dev/null || { echo "curl is needed" >&2; exit 1; }
source "$root/bench/nginx.sh"

export QT_QPA_PLATFORM=offscreen
bench_nginx_run pack-install-scale-bench "$bench"
