#!/usr/bin/env python3
"""Checks that no source file under src/ passes 800 lines.

A file that long holds more than a reader can keep in mind: split it into
parts a reader can name. Prints every file past the limit and exits 1 when
there is one.
"""
import pathlib
import sys

LIMIT = 800

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
too_long = []
for path in sorted((root / "src").rglob("*")):
    if path.suffix not in (".cpp", ".h") or not path.is_file():
        continue
    lines = path.read_bytes().count(b"\n")
    if lines > LIMIT:
        too_long.append((path.relative_to(root), lines))
for path, lines in too_long:
    print(f"{path}: {lines} lines, more than {LIMIT}; split it into parts a reader can name")
sys.exit(1 if too_long else 0)
