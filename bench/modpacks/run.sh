#!/usr/bin/env bash
# Pack installs from import start to commit (see bench/README.md): 200 mod
# jars of 50 KB to 3 MB and both packs served by a local nginx over HTTPS with
# HTTP/2 (bench/nginx.sh), the lookups answered by a stand-in of the Modrinth
# and CurseForge APIs on 127.0.0.1, against curl --parallel --parallel-max 6 on
# the same jars in the same run. Prints the split of each case and one PASS or
# MISS line per target; exits with 2 on a miss.
# Usage: bench/modpacks/run.sh [build dir]   (default build/bench, Release, no sanitizers)
#   ROUNDS (default 3) rounds, the best kept; JARS (default 200) mods per pack.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/bench/short.sh"
build="${1:-$root/build/bench}"
rounds="${ROUNDS:-$(sized 3 1)}"

"$root/bench/build.sh" "$build" modpacks-bench
bench="$build/bench/modpacks/modpacks-bench"
command -v curl >/dev/null || { echo "curl is needed" >&2; exit 1; }
source "$root/bench/nginx.sh"

# The launcher's own log lines go to logs/bench.log in the work folder.
bench_nginx_run modpacks-bench "$bench" "$rounds"
