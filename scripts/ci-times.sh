#!/usr/bin/env bash
# Prints where the time of a ./test.sh run went: the wall time of each phase,
# and from Ninja's log of each build the job-seconds of compiles and links and
# the 20 slowest of each.
# Usage: scripts/ci-times.sh <phase file> [build folder...]
#   The phase file has one line per phase: name <TAB> milliseconds <TAB> exit
#   status; a line "#ninja_log <TAB> <build folder> <TAB> <lines>" says how many
#   lines of that folder's .ninja_log predate this run (they are left out).
set -uo pipefail
phases="$1"
shift

echo "== Time per phase (wall)"
awk -F'\t' '
    /^#/ { next }
    # A phase that ran beside others is shown but not added to the total.
    $4 == "beside" { printf "  %-22s %8.1f s   (beside the tests, not in the total)%s\n", $1, $2 / 1000, ($3 != 0 ? "   (failed, exit " $3 ")" : ""); next }
    { total += $2; printf "  %-22s %8.1f s%s\n", $1, $2 / 1000, ($3 != 0 ? "   (failed, exit " $3 ")" : "") }
    END { printf "  %-22s %8.1f s (%.1f min)\n", "total", total / 1000, total / 60000 }' "$phases"

for build in "$@"; do
    log="$build/.ninja_log"
    [ -f "$log" ] || continue
    skip=$(awk -F'\t' -v b="$build" '$1 == "#ninja_log" && $2 == b { n = $3 } END { print n + 0 }' "$phases")
    # Lines from before this run stay out, unless Ninja rewrote its log since.
    [ "$(wc -l <"$log")" -ge "$skip" ] || skip=0
    steps="$(mktemp)"
    tail -n +"$((skip + 1))" "$log" | awk -F'\t' -v build="$build" -v steps="$steps" '
        /^#/ || NF < 4 { next }
        {
            # One job may write several outputs; count it once.
            key = $1 " " $2 " " $5
            if (key in seen) next
            seen[key] = 1
            out = $4; secs = ($2 - $1) / 1000
            base = out; sub(/.*\//, "", base)
            if (out ~ /\.(o|gch)$/) kind = "compile"
            else if (out ~ /\.(so|a)(\.[0-9.]+)?$/ || (base !~ /\./ && base != "timestamp" && out !~ /_autogen\//)) kind = "link"
            else kind = "other"
            sum[kind] += secs; count[kind]++
            if (kind != "other") printf "%s\t%.1f\t%s\n", kind, secs, out > steps
        }
        END {
            printf "== %s: job-seconds (sum of the time of every step)\n", build
            for (k in sum) printf "  %-8s %6d steps %9.0f s\n", k, count[k], sum[k]
        }'
    for kind in compile link; do
        echo "== $build: 20 slowest ${kind}s"
        awk -F'\t' -v k="$kind" '$1 == k' "$steps" | sort -t$'\t' -k2,2 -g -r | head -n 20 |
            awk -F'\t' '{ printf "  %7.1f s  %s\n", $2, $3 }'
    done
    rm -f "$steps"
done
exit 0
