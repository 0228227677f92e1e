#!/usr/bin/env bash
# Builds the libFuzzer targets with clang 16 and runs each briefly on its seed
# corpus. Exits non-zero when a target crashes.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/fuzz
seconds=${QUORVALE_FUZZ_SECONDS:-20}
targets=(fuzz_archive_reader fuzz_gzip_inflate fuzz_mod_metadata fuzz_pack_mcmeta fuzz_zip_directory
    fuzz_nbt_reader fuzz_level_dat fuzz_status_reply)

CC=clang-16 CXX=clang++-16 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUORVALE_FUZZ=ON -DQUORVALE_TESTS=OFF -DQUORVALE_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}" -j "${QUORVALE_JOBS:-$(nproc)}"

status=0
for target in "${targets[@]}"; do
    exe=$(find "$build/fuzz" -type f -name "$target" -perm -u+x | head -n1)
    work=$(mktemp -d)
    # New inputs go to a scratch folder; the committed seeds stay as they are.
    echo "== $target (${seconds}s)"
    log="$build/$target.log"
    if "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/$target-" "$work" "fuzz/corpus/$target" >"$log" 2>&1; then
        grep -E '^Done [0-9]+ runs' "$log" || true
    else
        tail -n 60 "$log" >&2
        echo "$target: crash, see $build/$target-*" >&2
        status=1
    fi
    rm -rf "$work"
done
exit $status
