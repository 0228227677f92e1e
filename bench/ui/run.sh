#!/usr/bin/env bash
# Builds and runs every program of bench/ui offscreen (a Release build without
# sanitizers); each prints its figures and PASS or MISS lines. Exits with 2
# when a target is missed, 1 when a program fails to run.
# Usage: bench/ui/run.sh [build dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/bench/short.sh"
build="${1:-$root/build/bench}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
status=0
note() { # <exit code>
    if (($1 != 0 && status != 1)); then
        status=$1
    fi
}
for source in "$root"/bench/ui/*Bench.cpp; do
    name="$(basename "$source" .cpp)"
    # Its target has another name and it needs a data folder: themes.sh runs it.
    [[ "$name" == ThemeSwitchBench ]] && continue
    "$root/bench/build.sh" "$build" "$name"
    set +e
    "$build/bench/ui/$name" ${ROWS:-$(sized 5000 500)} ${ROUNDS:-$(sized 3 1)}
    note $?
    set -e
done
set +e
"$root/bench/ui/themes.sh" "$build"
note $?
exit "$status"
