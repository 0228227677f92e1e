#!/usr/bin/env bash
# Mod platform benchmarks; see bench/README.md.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/bench}"
"$root/bench/build.sh" "$build" platforms-bench
bench="$build/bench/platforms/platforms-bench"
work="$(mktemp -d /tmp/platforms-bench.XXXXXX)"
trap 'rm -rf "$work"' EXIT

status=0
echo "== Reply parsing (best of 10, in process)"
"$bench" write-replies "$work"
while read -r name count size ours; do
    python="$(python3 - "$work/$name.json" <<'PY'
import json, sys, time
data = open(sys.argv[1], 'rb').read()
best = min((lambda t0: (json.loads(data), time.perf_counter() - t0)[1])(time.perf_counter()) for _ in range(10))
print(f"{best:.6f}")
PY
)"
    ratio="$(python3 -c "print(f'{$ours / $python:.2f}')")"
    per="$(python3 -c "print(f'{$ours / $count * 1e6:.2f}')")"
    printf '%-16s %5d entries, %.1f MB: ours %.4f s (%s us each), json.loads %.4f s, ratio %s (target <= 1.0)\n' \
        "$name" "$count" "$(python3 -c "print($size / 1e6)")" "$ours" "$per" "$python" "$ratio"
    python3 -c "import sys; sys.exit(0 if $ours <= $python else 1)" || status=2
done < <("$bench" replies "$work")
exit $status
