# Sourced by the benchmark scripts that download: a local nginx started with
# its own config, serving one folder over HTTPS with HTTP/2 (negotiated by
# ALPN, as with every real server the launcher talks to) and, on a second
# port, over HTTPS without HTTP/2; both under a throwaway self-signed
# certificate for 127.0.0.1 that the clients are told to trust.
#   bench_nginx_start <work folder> <www folder>
#       sets nginx_port, nginx_port1, nginx_base (HTTP/2), nginx_base1
#       (HTTP/1.1 only) and nginx_cert; logs go to <work folder>/logs
#   bench_nginx_stop      stops it; safe to call more than once
#   bench_nginx_run <name> <program> [arguments...]
#       the whole run of a program that downloads from the server: a work
#       folder /tmp/<name>.XXXXXX (removed on exit), nginx serving its "www",
#       then "<program> <www> <base> <certificate> [arguments...]" with its
#       log in logs/bench.log (the last lines shown when it fails); exits
#       with the program's status
#   free_port             prints a free TCP port on 127.0.0.1
nginx_pid=""
nginx_bin=""

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

bench_nginx_start() {
    local work="$1" www="$2"
    for tool in nginx openssl python3; do
        command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; return 1; }
    done
    nginx_bin="$(command -v nginx)"
    nginx_work="$work"
    # nginx workers may run as another user (nobody, when started by root).
    chmod 755 "$work"
    mkdir -p "$www" "$work/logs" "$work/temp"
    nginx_cert="$work/cert.pem"
    openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$nginx_cert" -days 1 \
        -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1 ||
        { echo "openssl could not make a certificate" >&2; return 1; }
    # A free port may be taken by another program before nginx binds it (the
    # tests run beside the short benchmark run): three tries with new ports.
    local try
    for try in 1 2 3; do
        nginx_port="$(free_port)"
        nginx_port1="$(free_port)"
        while [[ "$nginx_port1" == "$nginx_port" ]]; do nginx_port1="$(free_port)"; done
        cat >"$work/nginx.conf" <<CONF
worker_processes 2;
daemon on;
pid $work/nginx.pid;
error_log $work/logs/error.log warn;
events { worker_connections 1024; }
http {
    access_log off;
    sendfile on;
    tcp_nopush on;
    # One connection carries every request of a run: the pack benchmark
    # makes well over 100,000 (seven installs of 20,000 files).
    keepalive_requests 10000000;
    client_body_temp_path $work/temp/body;
    proxy_temp_path $work/temp/proxy;
    fastcgi_temp_path $work/temp/fastcgi;
    uwsgi_temp_path $work/temp/uwsgi;
    scgi_temp_path $work/temp/scgi;
    types { application/octet-stream bin; }
    default_type application/octet-stream;
    server {
        listen 127.0.0.1:$nginx_port ssl http2;
        ssl_certificate $nginx_cert;
        ssl_certificate_key $work/key.pem;
        root $www;
    }
    # HTTPS without HTTP/2: large bodies, which the program fetches again
    # over HTTP/1.1, and the memory case over both.
    server {
        listen 127.0.0.1:$nginx_port1 ssl;
        ssl_certificate $nginx_cert;
        ssl_certificate_key $work/key.pem;
        root $www;
    }
}
CONF
        "$nginx_bin" -p "$work/" -c "$work/nginx.conf" -e "$work/logs/error.log" && break
        ((try < 3)) || return 1
    done
    for _ in $(seq 50); do [[ -s "$work/nginx.pid" ]] && break; sleep 0.1; done
    nginx_pid="$(cat "$work/nginx.pid")"
    nginx_base="https://127.0.0.1:$nginx_port"
    nginx_base1="https://127.0.0.1:$nginx_port1"
}

bench_nginx_stop() {
    if [[ -n "$nginx_pid" ]] && kill -0 "$nginx_pid" 2>/dev/null; then
        "$nginx_bin" -p "$nginx_work/" -c "$nginx_work/nginx.conf" -e "$nginx_work/logs/error.log" -s stop 2>/dev/null ||
            kill "$nginx_pid" 2>/dev/null || true
    fi
    nginx_pid=""
}

bench_nginx_run() {
    local name="$1" program="$2"
    shift 2
    bench_work="$(mktemp -d "/tmp/$name.XXXXXX")"
    trap 'bench_nginx_stop; rm -rf "$bench_work"' EXIT
    bench_nginx_start "$bench_work" "$bench_work/www" || exit 1
    local status=0
    "$program" "$bench_work/www" "$nginx_base" "$nginx_cert" "$@" 2>"$bench_work/logs/bench.log" || status=$?
    if ((status == 1)); then
        tail -5 "$bench_work/logs/bench.log" >&2
    fi
    exit "$status"
}
