#!/usr/bin/env bash
# Mod metadata reading beside Python: both read the details of the same 500 jars
# (about 600 class-like entries each; 300 Fabric, 100 Forge with the manifest
# first and mods.toml asking for the jar version, 50 NeoForge, 50 Quilt; the
# metadata last in most jars, first in a tenth), warm, one thread, best of ROUNDS.
# Usage: bench/parsers/run.sh [build dir]   (default build/parsers-rel, Release, no sanitizers)
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/short.sh
build="${1:-build/parsers-rel}"
rounds=${ROUNDS:-$(sized 3 1)}
bench/build.sh "$build" bench_parsers
tool=$(find "$build/bench" -type f -name bench_parsers -perm -u+x | head -n1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" "$(sized 10 1)" <<'PY'
import json, os, random, sys, zipfile
root = sys.argv[1]
rng = random.Random(7)
scale = int(sys.argv[2])  # tens of jars of each kind
kinds = ["fabric"] * 30 * scale + ["forge"] * 10 * scale + ["neoforge"] * 5 * scale + ["quilt"] * 5 * scale
for n, kind in enumerate(kinds):
    mod = f"mod{n}"
    first = n % 10 == 0
    classes = [(f"com/example/{mod}/p{i % 12}/Class{i}.class",
                bytes(rng.getrandbits(8) for _ in range(24)) * 6) for i in range(600)]
    meta = []
    if kind == "fabric":
        meta = [("fabric.mod.json", json.dumps({"schemaVersion": 1, "id": mod, "version": "1.0", "name": mod,
                 "authors": ["a"], "license": "MIT", "icon": f"assets/{mod}/icon.png",
                 "depends": {"fabricloader": "*", "fabric-api": "*", "minecraft": "1.20.1"}}))]
    elif kind == "quilt":
        meta = [("quilt.mod.json", json.dumps({"schema_version": 1, "quilt_loader": {"id": mod, "version": "1.0",
                 "metadata": {"name": mod, "contributors": {"a": "Owner"}}, "depends": ["minecraft", "qsl"]}}))]
    else:
        toml = (f'modLoader="javafml"\nloaderVersion="[47,)"\nlicense="MIT"\n[[mods]]\nmodId="{mod}"\n'
                f'version="${{file.jarVersion}}"\ndisplayName="{mod}"\n[[dependencies.{mod}]]\nmodId="forge"\n'
                f'mandatory=true\n[[dependencies.{mod}]]\nmodId="lib"\nmandatory=true\n')
        name = "META-INF/mods.toml" if kind == "forge" else "META-INF/neoforge.mods.toml"
        meta = [(name, toml)]
    with zipfile.ZipFile(f"{root}/{mod}.jar", "w", zipfile.ZIP_DEFLATED) as z:
        if kind in ("forge", "neoforge"):
            z.writestr("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\nImplementation-Version: 1.2.3\n")
        entries = meta + classes if first else classes + meta
        for name, data in entries:
            z.writestr(name, data)
PY

python3 - "$work" "$rounds" >"$work/python.out" <<'PY'
import json, os, sys, time, tomllib, zipfile
root, rounds = sys.argv[1], int(sys.argv[2])
jars = sorted(os.path.join(root, f) for f in os.listdir(root) if f.endswith(".jar"))
def read(path):
    with zipfile.ZipFile(path) as z:
        names = set(z.namelist())
        if "fabric.mod.json" in names:
            return json.loads(z.read("fabric.mod.json"))["id"]
        if "quilt.mod.json" in names:
            return json.loads(z.read("quilt.mod.json"))["quilt_loader"]["id"]
        for toml in ("META-INF/mods.toml", "META-INF/neoforge.mods.toml"):
            if toml in names:
                mod = tomllib.loads(z.read(toml).decode())["mods"][0]
                if mod["version"] == "${file.jarVersion}":
                    for line in z.read("META-INF/MANIFEST.MF").decode().splitlines():
                        if line.lower().startswith("implementation-version: "):
                            mod["version"] = line[24:]
                return mod["modId"]
best = None
for _ in range(rounds):
    start = time.perf_counter()
    ids = [read(j) for j in jars]
    elapsed = time.perf_counter() - start
    best = elapsed if best is None else min(best, elapsed)
assert all(ids)
print(int(best * 1e6))
PY

count=$(ls "$work"/*.jar | wc -l)
ours=$("$tool" "$work" "$rounds")
python=$(cat "$work/python.out")
awk -v o="$ours" -v p="$python" -v n="$count" 'BEGIN {
    printf "%s ModUtils::process: %.1f ms for %d jars (%.3f ms per jar; target under 50 ms)\n", (o < 50000 ? "PASS" : "MISS"), o / 1000, n, o / 1000 / n
    printf "python3 zipfile+json/tomllib: %.1f ms (%.3f ms per jar)\n", p / 1000, p / 1000 / n
    printf "ratio: %.3f (launcher / python)\n", o / p
    exit (o < 50000 ? 0 : 2) }'
