#!/usr/bin/env bash
# The game instance's figures (see bench/README.md): the launch profile of 300
# libraries, the launch texts of 300 libraries and 100 mods, and the resolution
# of 1.21.11 with Fabric from a metadata mirror served by nginx on 127.0.0.1.
# Usage: bench/game/run.sh [build dir]   (a Release build without sanitizers)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/bench/short.sh"
build="${1:-$root/build/bench-game}"
"$root/bench/build.sh" "$build" game-bench
bench="$build/bench/game/game-bench"
status=0
"$bench" profile "${LIBRARIES:-$(sized 300 50)}" "${ROUNDS:-$(sized 20 1)}" || status=$?
"$bench" texts "${LIBRARIES:-$(sized 300 50)}" "${MODS:-$(sized 100 20)}" "${ROUNDS:-$(sized 20 1)}" || status=$?

nginx_bin="$(command -v nginx || true)"
if [[ -z "$nginx_bin" ]]; then
    echo "nginx is needed for the resolution figure" >&2
    exit 1
fi
work="$(mktemp -d /tmp/game-bench.XXXXXX)"
nginx_pid=""
cleanup() {
    if [[ -n "$nginx_pid" ]] && kill -0 "$nginx_pid" 2>/dev/null; then
        "$nginx_bin" -p "$work/" -c "$work/nginx.conf" -e "$work/logs/error.log" -s stop 2>/dev/null ||
            kill "$nginx_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
# nginx workers may run as another user (nobody, when started by root).
chmod 755 "$work"
mkdir -p "$work/www" "$work/logs" "$work/temp"
"$bench" mirror "$work/www"
chmod -R a+rX "$work/www"
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
cat >"$work/nginx.conf" <<CONF
worker_processes 1;
daemon on;
pid $work/nginx.pid;
error_log $work/logs/error.log warn;
events { worker_connections 256; }
http {
    access_log off;
    client_body_temp_path $work/temp/body;
    proxy_temp_path $work/temp/proxy;
    fastcgi_temp_path $work/temp/fastcgi;
    uwsgi_temp_path $work/temp/uwsgi;
    scgi_temp_path $work/temp/scgi;
    types { application/json json; }
    server {
        listen 127.0.0.1:$port;
        root $work/www;
    }
}
CONF
"$nginx_bin" -p "$work/" -c "$work/nginx.conf" -e "$work/logs/error.log"
for _ in $(seq 50); do [[ -s "$work/nginx.pid" ]] && break; sleep 0.1; done
nginx_pid="$(cat "$work/nginx.pid")"
"$bench" resolve "http://127.0.0.1:$port/v1/" || status=$?
exit "$status"
