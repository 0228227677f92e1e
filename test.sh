#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers (the
# benchmarks too, as the default configuration does), runs every test, each
# benchmark once in its short run, then the fuzz smoke run. Ends, also when a phase fails, with the time of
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
fuzz_pid=""
bench_pid=""
# Ends a process and everything it started.
kill_tree() {
    local child
    for child in $(pgrep -P "$1"); do kill_tree "$child"; done
    kill "$1" 2>/dev/null || true
}
trap '[ -z "$fuzz_pid" ] || kill_tree "$fuzz_pid"; [ -z "$bench_pid" ] || kill_tree "$bench_pid"
      scripts/ci-times.sh "$times" "$build" build/fuzz' EXIT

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

phase packages env QUORVALE_WITH_TESTS=1 QUORVALE_WITH_FUZZ=1 QUORVALE_WITH_BENCH=1 ./scripts/deps.sh
# Warnings are errors here, and in the fuzz build below: the default build
# stays free of them.
phase configure cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVALE_SANITIZE=ON -DQUORVALE_BENCH=ON \
    -DQUORVALE_WERROR=ON
phase layers python3 scripts/check-layers.py
phase "file sizes" python3 scripts/check-file-sizes.py
phase "service lookups" python3 scripts/check-service-lookups.py
phase "nested loops" python3 scripts/check-nested-loops.py
phase "nested loops check test" python3 scripts/check-nested-loops-test.py
# run.sh builds the program's target alone: it must make every file the
# program needs at run time. Reads the build graph; takes a second.
phase "run-time files" scripts/check-runtime-files.sh "$build"
phase "build: libraries" cmake --build "$build" --target quorvale_libraries -j "$jobs"
phase "build: test programs" cmake --build "$build" -j "$jobs"
# The fuzz targets build beside the tests at the lowest priority: tests often
# wait (on timers, child processes, the loopback servers), and the build takes
# only the cores they leave idle: as many jobs as cores, since at that
# priority a job that finds no idle core waits and one job could fill at most
# one idle core. Its output goes to build/fuzz-build.log.
fuzz_build() {
    local start status=0
    start=$(date +%s%N)
    QUORVALE_WERROR=ON QUORVALE_JOBS=$jobs nice -n 19 fuzz/run.sh build >build/fuzz-build.log 2>&1 || status=$?
    printf '%s\t%s\t%s\tbeside\n' "fuzz build" $((($(date +%s%N) - start) / 1000000)) "$status" >>"$times"
    return "$status"
}
fuzz_build &
fuzz_pid=$!
# Every benchmark once at small sizes against the sanitized build, beside the
# tests: it fails when one cannot run, prints no verdict or prints a figure
# that is not a measurement; its misses say nothing at these sizes
# (bench/README.md). It runs one benchmark at a time and mostly waits (on
# timers, its servers, syncs): on two cores it left more than half of their
# time idle, while the tests keep both busy. At the tests' priority its waits
# pass while they run; at the lowest, as the fuzz build, it got a core only
# once they ended and its waits all came after them. Its output goes to
# build/bench-short.log, the verdicts to build/bench-short/summary.
bench_short() {
    local start status=0
    start=$(date +%s%N)
    rm -rf build/bench-short
    QUORVALE_BENCH_SHORT=1 ASAN_OPTIONS=detect_leaks=0 bench/run-all.sh "$build" build/bench-short \
        >build/bench-short.log 2>&1 || status=$?
    printf '%s\t%s\t%s\tbeside\n' "short benchmarks" $((($(date +%s%N) - start) / 1000000)) "$status" >>"$times"
    return "$status"
}
bench_short &
bench_pid=$!
# As root the suite runs as an unprivileged user (see scripts/run-tests.sh).
# Twice as many tests as cores: most of a test's time is spent waiting (on
# timers, child processes, the loopback servers), and each owns its folders.
phase tests scripts/run-tests.sh "$build" --output-on-failure -j "$((jobs * 2))" --timeout 600
echo "==== fuzz build (beside the tests)"
start=$(date +%s%N)
fuzz_status=0
wait "$fuzz_pid" || fuzz_status=$?
fuzz_pid=""
# Only the part the build ran on after the tests counts toward the total.
printf '%s\t%s\t%s\n' "fuzz build, rest" $((($(date +%s%N) - start) / 1000000)) "$fuzz_status" >>"$times"
tail -n 3 build/fuzz-build.log
if [ "$fuzz_status" -ne 0 ]; then
    tail -n 60 build/fuzz-build.log >&2
    exit "$fuzz_status"
fi
echo "==== short benchmarks (beside the tests)"
start=$(date +%s%N)
bench_status=0
wait "$bench_pid" || bench_status=$?
bench_pid=""
printf '%s\t%s\t%s\n' "short benchmarks, rest" $((($(date +%s%N) - start) / 1000000)) "$bench_status" >>"$times"
# A failed benchmark's own last lines follow it, indented.
grep -E '^(== |FAILED |    )|failed \(exit' build/bench-short/summary 2>/dev/null | tail -n 80 || true
if [ "$bench_status" -ne 0 ]; then
    tail -n 80 build/bench-short.log >&2
    exit "$bench_status"
fi
phase "fuzz run" fuzz/run.sh run
