#!/usr/bin/env bash
# Fails when a build folder makes a file for the program that building the
# program's target alone does not make. run.sh builds only that target, so
# such a file (the jars the program looks for beside it, for example) would
# be missing from the program a user builds. Every file the build writes
# outside tests/, bench/ and fuzz/ and outside CMake's own bookkeeping counts
# as one the program needs. Reads the Ninja build graph only: builds nothing.
# Usage: scripts/check-runtime-files.sh <build folder> [target]
set -euo pipefail
build="$(cd "$1" && pwd)"
target="${2:-quorvale-launcher}"
cd "$build"
if [ ! -f build.ninja ]; then
    echo "No build.ninja in $build: configure it with -G Ninja" >&2
    exit 2
fi
if ! ninja -t query "$target" >/dev/null 2>&1; then
    echo "The build in $build has no target $target" >&2
    exit 2
fi

# Paths as the graph names them, relative to the build folder.
relative() { sed -e "s#^$build/##"; }

# Every file a rule of the build writes, without the test, benchmark and
# fuzz programs and without CMake's own steps and intermediate files.
made=$(ninja -t targets all |
    awk -F': ' '$NF != "phony" && $NF != "RERUN_CMAKE" && $NF != "CLEAN" && $NF != "HELP" { sub(/: [^:]*$/, ""); print }' |
    relative | grep -v '^/' |
    grep -Ev '^(tests|bench|fuzz)/|(^|/)CMakeFiles/|_autogen/|_batches/' | sort -u)

# What building the target alone makes: every file in its part of the graph
# (the graph tool's node labels; "inputs" leaves out what only a phony step
# such as a custom target brings in).
needed=$(ninja -t graph "$target" | sed -n 's/^"[^"]*" \[label="\([^"]*\)".*$/\1/p' | relative | sort -u)

missing=$(comm -23 <(printf '%s\n' "$made") <(printf '%s\n' "$needed") | sed '/^$/d')
if [ -n "$missing" ]; then
    echo "Building $target alone does not make these files, which the build makes for the program:" >&2
    printf '    %s\n' $missing >&2
    echo "Make $target depend on the targets that write them." >&2
    exit 1
fi
count=$(printf '%s\n' "$made" | sed '/^$/d' | wc -l)
echo "Building $target alone makes all $count files the build makes for the program."
