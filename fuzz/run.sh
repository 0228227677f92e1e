#!/usr/bin/env bash
# Builds the libFuzzer targets with clang 16 (only they and the libraries they
# link) and runs each briefly on its seed corpus, several at a time. Exits
# non-zero when a target crashes or overruns its time.
# Usage: fuzz/run.sh [build|run|all]   (default: all)
# QUORVALE_WERROR=ON makes compiler warnings errors, as CI has them.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/fuzz
step="${1:-all}"
seconds=${QUORVALE_FUZZ_SECONDS:-20}
jobs=${QUORVALE_JOBS:-$(nproc)}
targets=(fuzz_archive_reader fuzz_gzip_inflate fuzz_mod_metadata fuzz_pack_mcmeta fuzz_zip_directory
    fuzz_nbt_reader fuzz_level_dat fuzz_status_reply)

if [ "$step" = build ] || [ "$step" = all ]; then
    # Line tables are enough for a crash report; -O1 is what libFuzzer asks for
    # and compiles much faster than -O2. NDEBUG as in a release build.
    CC=clang-16 CXX=clang++-16 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DQUORVALE_FUZZ=ON -DQUORVALE_TESTS=OFF -DQUORVALE_BENCH=OFF -DQUORVALE_WERROR="${QUORVALE_WERROR:-OFF}" >/dev/null
    cmake --build "$build" --target "${targets[@]}" -j "$jobs"
fi
[ "$step" = run ] || [ "$step" = all ] || exit 0

# One target: new inputs go to a scratch folder; the committed seeds stay as
# they are. The outer time limit catches a target that stops answering.
fuzz_one() {
    local target="$1" exe work log status=0
    exe=$(find "$build/fuzz" -type f -name "$target" -perm -u+x | head -n1)
    work=$(mktemp -d)
    log="$build/$target.log"
    timeout --kill-after=10 $((seconds + 60)) "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/$target-" "$work" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
    rm -rf "$work"
    if [ $status -eq 0 ]; then
        echo "== $target (${seconds}s): $(grep -E '^Done [0-9]+ runs' "$log" || echo done)"
    else
        tail -n 60 "$log" >&2
        echo "== $target: crash or overrun (exit $status), see $build/$target-*" >&2
    fi
    return $status
}

status=0
for target in "${targets[@]}"; do
    # At most $jobs targets at a time.
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
    rm -f "$build/$target.failed"
    fuzz_one "$target" || touch "$build/$target.failed" &
done
wait
for target in "${targets[@]}"; do
    if [ -e "$build/$target.failed" ]; then
        status=1
    fi
done
exit $status
