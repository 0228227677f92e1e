#!/usr/bin/env bash
# The studio's mod audit over 500 jars (about 600 small entries each,
# "fabric.mod.json" last, one in ten holding two nested jars) beside, in the same
# run: a Python zipfile+json reader doing the same reads (root metadata, nested
# jars read and their metadata), and `bsdtar -xOf` of every jar into /dev/null
# for the audit with verification. Best of ROUNDS, warm cache.
# Targets: audit at most 1.5x Python; with verification at most 1.3x bsdtar;
# the baseline step after it under 30 ms.
# Usage: bench/studio-audit/run.sh [build dir]   (default build/studio-audit-rel, Release, no sanitizers)
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/short.sh
build="${1:-build/studio-audit-rel}"
rounds=${ROUNDS:-$(sized 3 1)}
bench/build.sh "$build" bench_studio_audit
tool=$(find "$build/bench" -type f -name bench_studio_audit -perm -u+x | head -n1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jars=$(sized 500 50)
mkdir -p "$work/game/mods"
python3 - "$work/game/mods" "$jars" <<'PY'
import io, json, random, sys, zipfile
root = sys.argv[1]
rng = random.Random(13)
def nested(name):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as z:
        for i in range(20):
            z.writestr(f"lib/{name}/C{i}.class", bytes(rng.getrandbits(8) for _ in range(24)) * 6)
        z.writestr("fabric.mod.json", json.dumps({"schemaVersion": 1, "id": name, "version": "1.0"}))
    return buffer.getvalue()
for n in range(int(sys.argv[2])):
    mod = f"mod{n}"
    meta = {"schemaVersion": 1, "id": mod, "version": "1.0", "name": mod,
            "depends": {"fabricloader": ">=0.15", "minecraft": "~1.21", "java": ">=21"}}
    with zipfile.ZipFile(f"{root}/{mod}.jar", "w", zipfile.ZIP_DEFLATED) as z:
        for i in range(600):
            z.writestr(f"com/example/{mod}/p{i % 12}/Class{i}.class", bytes(rng.getrandbits(8) for _ in range(24)) * 6)
        if n % 10 == 0:
            meta["jars"] = [{"file": f"META-INF/jars/{mod}-lib{k}.jar"} for k in (1, 2)]
            for k in (1, 2):
                z.writestr(f"META-INF/jars/{mod}-lib{k}.jar", nested(f"{mod}-lib{k}"))
        z.writestr("fabric.mod.json", json.dumps(meta))
PY

python3 - "$work/game/mods" "$rounds" >"$work/python.out" <<'PY'
import io, json, os, sys, time, zipfile
root, rounds = sys.argv[1], int(sys.argv[2])
jars = sorted(os.path.join(root, f) for f in os.listdir(root) if f.endswith(".jar"))
def provided(source, table):
    with zipfile.ZipFile(source) as z:
        meta = json.loads(z.read("fabric.mod.json"))
        table[meta["id"]] = meta.get("version", "")
        for jar in meta.get("jars", []):
            provided(io.BytesIO(z.read(jar["file"])), table)
best = None
for _ in range(rounds):
    start = time.perf_counter()
    table = {}
    for jar in jars:
        provided(jar, table)
    elapsed = time.perf_counter() - start
    best = elapsed if best is None else min(best, elapsed)
print(int(best * 1e6))
PY

now_us() { date +%s%6N; }
best_tar=""
for _ in $(seq 1 "$rounds"); do
    start=$(now_us)
    for jar in "$work"/game/mods/*.jar; do bsdtar -xOf "$jar" >/dev/null; done
    t=$(( $(now_us) - start ))
    if [ -z "$best_tar" ] || [ "$t" -lt "$best_tar" ]; then best_tar=$t; fi
done

read -r plain verified baseline mods < <("$tool" "$work/game" "$rounds")
python=$(cat "$work/python.out")
[ "$mods" -eq "$jars" ] || { echo "audited $mods jars, expected $jars" >&2; exit 1; }
echo "python3 zipfile+json: $(awk -v n="$jars" -v p="$python" 'BEGIN { printf "%.1f ms (%.3f ms per jar)", p / 1000, p / (n * 1000) }')"
echo "bsdtar -xOf, every jar: $(awk -v n="$jars" -v p="$best_tar" 'BEGIN { printf "%.1f ms (%.3f ms per jar)", p / 1000, p / (n * 1000) }')"
echo "audit: $(awk -v n="$jars" -v p="$plain" 'BEGIN { printf "%.1f ms (%.3f ms per jar)", p / 1000, p / (n * 1000) }')"
echo "audit with verification: $(awk -v n="$jars" -v p="$verified" 'BEGIN { printf "%.1f ms (%.3f ms per jar)", p / 1000, p / (n * 1000) }')"
. bench/verdict.sh
ratio=$(awk -v o="$plain" -v p="$python" 'BEGIN { printf "%.2f", o / p }')
verdict "$ratio" "<=" 1.5 "mod audit: ratio $ratio to python3 zipfile+json (target at most 1.5)"
ratio=$(awk -v o="$verified" -v t="$best_tar" 'BEGIN { printf "%.2f", o / t }')
verdict "$ratio" "<=" 1.3 "mod audit with verification: ratio $ratio to bsdtar -xOf (target at most 1.3)"
ms=$(awk -v b="$baseline" 'BEGIN { printf "%.1f", b / 1000 }')
verdict "$ms" "<" 30 "baseline step for $jars mods: $ms ms (target under 30 ms)"
exit $bench_status
