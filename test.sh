#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers, runs every
# test, then the fuzz smoke run. Ends, also when a phase fails, with the time of
# each phase and the slowest compiles and links (scripts/ci-times.sh).
set -euo pipefail
cd "$(dirname "$0")"
build=build/test
jobs=$(nproc)
# Compiler cache hits also in a clone in another folder: paths below the
# checkout are hashed relative to it, and the working folder is left out.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

mkdir -p build
times=build/ci-times.tsv
: >"$times"
for dir in "$build" build/fuzz; do
    if [ -f "$dir/.ninja_log" ]; then
        printf '#ninja_log\t%s\t%s\n' "$dir" "$(wc -l <"$dir/.ninja_log")" >>"$times"
    fi
done
trap 'scripts/ci-times.sh "$times" "$build" build/fuzz' EXIT

# Runs one phase and notes its wall time and exit status.
phase() {
    local name="$1" start status=0
    shift
    echo "==== $name"
    start=$(date +%s%N)
    "$@" || status=$?
    printf '%s\t%s\t%s\n' "$name" $((($(date +%s%N) - start) / 1000000)) "$status" >>"$times"
    return "$status"
}

phase packages env QUORVALE_WITH_TESTS=1 QUORVALE_WITH_FUZZ=1 ./scripts/deps.sh
phase configure cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVALE_SANITIZE=ON -DQUORVALE_BENCH=OFF
phase "build: libraries" cmake --build "$build" --target quorvale_libraries -j "$jobs"
phase "build: test programs" cmake --build "$build" -j "$jobs"
# As root the suite runs as an unprivileged user (see scripts/run-tests.sh).
phase tests scripts/run-tests.sh "$build" --output-on-failure -j "$jobs" --timeout 600
phase "fuzz build" fuzz/run.sh build
phase "fuzz run" fuzz/run.sh run
