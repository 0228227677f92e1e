#!/usr/bin/env bash
# A mods folder model over 500 mod-like jars (about 600 small entries each,
# "fabric.mod.json" last, each requiring one or two mods of the folder), beside
# a Python zipfile+json reader of the same metadata in the same run. Best of
# ROUNDS, warm cache. Targets: a fresh model's scan, parses and relation rebuild
# under 100 ms; the rescan after one jar was rewritten under 20 ms; the worst
# lateness of a 1 ms GUI-thread timer during both under 16 ms.
# Usage: bench/content/run.sh [build dir]   (default build/content-rel, Release, no sanitizers)
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/short.sh
build="${1:-build/content-rel}"
rounds=${ROUNDS:-$(sized 5 1)}
bench/build.sh "$build" bench_content
tool=$(find "$build/bench" -type f -name bench_content -perm -u+x | head -n1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/mods"
python3 - "$work/mods" "$(sized 500 50)" <<'PY'
import json, random, sys, zipfile
root = sys.argv[1]
rng = random.Random(11)
count = int(sys.argv[2])
for n in range(count):
    mod = f"mod{n}"
    depends = {"fabricloader": "*", "minecraft": "1.21.11"}
    for other in rng.sample(range(count), rng.choice((1, 2))):
        depends[f"mod{other}"] = "*"
    with zipfile.ZipFile(f"{root}/{mod}.jar", "w", zipfile.ZIP_DEFLATED) as z:
        for i in range(600):
            z.writestr(f"com/example/{mod}/p{i % 12}/Class{i}.class", bytes(rng.getrandbits(8) for _ in range(24)) * 6)
        z.writestr("fabric.mod.json", json.dumps({"schemaVersion": 1, "id": mod, "version": "1.0", "name": mod,
                                                   "depends": depends}))
PY

python3 - "$work/mods" "$rounds" >"$work/python.out" <<'PY'
import json, os, sys, time, zipfile
root, rounds = sys.argv[1], int(sys.argv[2])
jars = sorted(os.path.join(root, f) for f in os.listdir(root) if f.endswith(".jar"))
best = None
for _ in range(rounds):
    start = time.perf_counter()
    ids = []
    for jar in jars:
        with zipfile.ZipFile(jar) as z:
            ids.append(json.loads(z.read("fabric.mod.json"))["id"])
    elapsed = time.perf_counter() - start
    best = elapsed if best is None else min(best, elapsed)
print(int(best * 1e6))
PY

count=$(ls "$work"/mods/*.jar | wc -l)
read -r fresh rescan lateness < <("$tool" "$work/mods" "$work/mods/mod7.jar" "$rounds")
python=$(cat "$work/python.out")
awk -v f="$fresh" -v r="$rescan" -v l="$lateness" -v p="$python" -v n="$count" 'BEGIN {
    printf "%s fresh model (scan, parses, relations): %.1f ms for %d jars (%.3f ms per jar; target under 100 ms)\n", (f < 100000 ? "PASS" : "MISS"), f / 1000, n, f / 1000 / n
    printf "%s rescan after one jar changed: %.1f ms (target under 20 ms)\n", (r < 20000 ? "PASS" : "MISS"), r / 1000
    printf "%s worst lateness of a 1 ms GUI timer: %.1f ms (target under 16 ms)\n", (l < 16000 ? "PASS" : "MISS"), l / 1000
    printf "python3 zipfile+json: %.1f ms (%.3f ms per jar); ratio %.3f (launcher / python)\n", p / 1000, p / 1000 / n, f / p
    exit (f < 100000 && r < 20000 && l < 16000 ? 0 : 2) }'
