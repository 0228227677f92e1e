#!/usr/bin/env python3
"""Checks that no source file under src/ passes 800 lines and no function
there passes 120.

A file or a function that long holds more than a reader can keep in mind:
split it into parts a reader can name. A function counts from the line of its
name to its closing brace; lambdas and classes inside it count with it. Prints
every file and function past its limit and exits 1 when there is one.
"""
import importlib.util
import pathlib
import re
import sys

LIMIT = 800
FUNCTION_LIMIT = 120

HERE = pathlib.Path(__file__).resolve().parent
# The nested-loop check's reader finds the functions: comments and literals
# blanked, then braces matched.
SPEC = importlib.util.spec_from_file_location("check_nested_loops", HERE / "check-nested-loops.py")
scanner = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(scanner)


def long_functions(text, limit=FUNCTION_LIMIT):
    """(line, name, lines) of each function in text longer than limit."""
    code = scanner.strip_code(text)
    found = []
    for start, end, kind, name in scanner.scopes(code):
        if kind != "function":
            continue
        head = code[start:code.index("{", start)]
        named = re.search(r"\b" + re.escape(name.split("::")[-1]) + r"\s*\(", head)
        first = code.count("\n", 0, start + (named.start() if named else len(head) - len(head.lstrip())))
        lines = code.count("\n", 0, end) - first + 1
        if lines > limit:
            found.append((first + 1, name, lines))
    return found


def main(root):
    problems = []
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in (".cpp", ".h") or not path.is_file():
            continue
        relative = path.relative_to(root)
        data = path.read_bytes()
        lines = data.count(b"\n")
        if lines > LIMIT:
            problems.append(f"{relative}: {lines} lines, more than {LIMIT}; split it into parts a reader can name")
        for line, name, length in long_functions(data.decode("utf-8", errors="replace")):
            problems.append(f"{relative}:{line}: `{name}` is {length} lines, more than {FUNCTION_LIMIT}; "
                            "split it into parts a reader can name")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else HERE.parent)))
