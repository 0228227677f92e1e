#!/usr/bin/env bash
# Mod platform benchmarks; see bench/README.md.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/bench/short.sh"
build="${1:-$root/build/bench}"
"$root/bench/build.sh" "$build" platforms-bench
"$root/bench/build.sh" "$build" backfill-bench
bench="$build/bench/platforms/platforms-bench"
backfill="$build/bench/platforms/backfill-bench"
work="$(mktemp -d /tmp/platforms-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT

status=0
rounds="${ROUNDS:-$(sized 3 1)}"
echo "== Reply parsing (best of 10 in process, best of $rounds alternating rounds)"
"$bench" write-replies "$work"
# The two sides alternate, so a slow spell of the host falls on both.
declare -A ours_best python_best counts sizes
names=()
for ((round = 0; round < rounds; round++)); do
    while read -r name count size ours; do
        [[ -n "${counts[$name]:-}" ]] || names+=("$name")
        counts[$name]=$count sizes[$name]=$size
        python="$(python3 - "$work/$name.json" "$(sized 10 1)" <<'PY'
import json, sys, time
data = open(sys.argv[1], 'rb').read()
best = min((lambda t0: (json.loads(data), time.perf_counter() - t0)[1])(time.perf_counter()) for _ in range(int(sys.argv[2])))
print(f"{best:.6f}")
PY
)"
        if [[ -z "${ours_best[$name]:-}" ]] || python3 -c "import sys; sys.exit(0 if $ours < ${ours_best[$name]} else 1)"; then
            ours_best[$name]=$ours
        fi
        if [[ -z "${python_best[$name]:-}" ]] || python3 -c "import sys; sys.exit(0 if $python < ${python_best[$name]} else 1)"; then
            python_best[$name]=$python
        fi
    done < <("$bench" replies "$work")
done
for name in "${names[@]}"; do
    count=${counts[$name]} size=${sizes[$name]} ours=${ours_best[$name]} python=${python_best[$name]}
    ratio="$(python3 -c "print(f'{$ours / $python:.2f}')")"
    per="$(python3 -c "print(f'{$ours / $count * 1e6:.2f}')")"
    verdict=PASS
    python3 -c "import sys; sys.exit(0 if $ours <= $python else 1)" || { verdict=MISS; status=2; }
    printf '%s %-16s %5d entries, %.1f MB: ours %.4f s (%s us each), json.loads %.4f s, ratio %s (target <= 1.0)\n' \
        "$verdict" "$name" "$count" "$(python3 -c "print($size / 1e6)")" "$ours" "$per" "$python" "$ratio"
done

echo "== Metadata back-fill of $(sized 300 30) jars (warm; best of $(sized 3 1))"
"$backfill" make "$work/backfill" "$(sized 300 30)" >/dev/null
cat "$work"/backfill/mods/*.jar >/dev/null
reference="$(python3 - "$work/backfill/mods" "$(sized 3 1)" <<'PY'
import glob, subprocess, sys, time
jars = sorted(glob.glob(sys.argv[1] + '/*.jar'))
best = 1e9
for _ in range(int(sys.argv[2])):
    t0 = time.perf_counter()
    subprocess.run(['sha512sum', *jars], stdout=subprocess.DEVNULL, check=True)
    best = min(best, time.perf_counter() - t0)
print(f"{best:.4f}")
PY
)"
echo "sha512sum over the same jars: $reference s"
for provider in modrinth curseforge; do
    best=""
    for _ in $(seq "$(sized 3 1)"); do
        line="$("$backfill" run "$work/backfill" "$provider")"
        total="$(cut -d' ' -f3 <<<"$line")"
        if [[ -z "$best" ]] || python3 -c "import sys; sys.exit(0 if $total < $(cut -d' ' -f3 <<<"$best") else 1)"; then
            best="$line"
        fi
    done
    read -r name jars total hashing lookups files <<<"$best"
    ratio="$(python3 -c "print(f'{$total / $reference:.2f}')")"
    verdict=PASS
    python3 -c "import sys; sys.exit(0 if $total <= $reference else 1)" || { verdict=MISS; status=2; }
    printf '%s %-10s %d jars: total %.3f s (%.2f ms per mod; hashing %.3f s, lookups %.3f s, files %.3f s), ratio %s (target <= 1.0)\n' \
        "$verdict" "$name" "$jars" "$total" "$(python3 -c "print($total / $jars * 1000)")" "$hashing" "$lookups" "$files" "$ratio"
done
exit $status
