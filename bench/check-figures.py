#!/usr/bin/env python3
"""Checks a benchmark's output: it printed at least one verdict line, and every
figure on those lines is a measurement (no NaN or infinity, nothing negative, no
sentinel such as 1e9 or the lowest 64-bit number).
Usage: bench/check-figures.py <log>; prints what is wrong, exits 1 then."""
import re
import sys

VERDICT = re.compile(r"(^(PASS|MISS) )|( (PASS|MISS)$)")
NOT_A_NUMBER = re.compile(r"\b(nan|inf|infinity)\b", re.IGNORECASE)
# A minus sign starting a number (not a hyphen inside a word such as "1-100").
NEGATIVE = re.compile(r"(?:^|[\s(=:,])-\d")
NUMBER = re.compile(r"\d[\d,]*(?:\.\d+)?(?:[eE][+-]?\d+)?")
# Nothing a benchmark measures at these sizes comes near a thousand million.
ABSURD = 1e9


def problems(line):
    found = []
    if NOT_A_NUMBER.search(line):
        found.append("not a number")
    if NEGATIVE.search(line):
        found.append("a negative figure")
    for token in NUMBER.findall(line):
        try:
            value = float(token.replace(",", ""))
        except ValueError:
            continue
        if value >= ABSURD:
            found.append(f"an absurd figure ({token})")
    return found


def main():
    with open(sys.argv[1], errors="replace") as log:
        lines = [line.rstrip("\n") for line in log if VERDICT.search(line.rstrip("\n"))]
    bad = False
    if not lines:
        print("no verdict line")
        bad = True
    for line in lines:
        for problem in problems(line):
            print(f"{problem}: {line}")
            bad = True
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
