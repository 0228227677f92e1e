#!/usr/bin/env python3
"""Checks that no code under src/ runs a nested event loop or waits.

A dialog's exec(), a menu's or a drag's exec(), a QEventLoop, processEvents()
and waitForFinished() all stop the caller's work while the window goes on:
whatever the loop delivers meanwhile can delete what the caller still holds.
Questions open with a callback (openGuardedDialog), progress follows a task
by signal (ProgressDialog::runTask), and work on workers reports back through
a QFutureWatcher.

The few that stay are listed, each with its reason, in docs/threads.md under
"Nested loops and waits that stay", one table row each:
    | `src/path/File.cpp` | `text of the call` | reason |
Prints every other one and exits 1 when there is one. Given paths (files or
folders under src/), checks only those.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
PATTERNS = [
    (re.compile(r"(?:\.|->|::|(?<![\w.>:]))exec\s*\("), "runs an event loop of its own (exec)"),
    (re.compile(r"\bQFileDialog::get\w+\s*\(|\bQInputDialog::get\w+\s*\(|\bQColorDialog::getColor\s*\(|"
                r"\bQFontDialog::getFont\s*\(|\bQMessageBox::(?:critical|warning|information|question|about)\s*\("),
     "runs a static dialog's event loop"),
    (re.compile(r"\bQEventLoop\b"), "runs an event loop of its own (QEventLoop)"),
    (re.compile(r"\bprocessEvents\s*\("), "runs the event loop from inside a call (processEvents)"),
    (re.compile(r"\bwaitForFinished\s*\("), "waits for other work (waitForFinished)"),
]
# The program's one event loop.
MAIN_LOOP = re.compile(r"\b(?:QCoreApplication|QGuiApplication|QApplication)::exec\s*\(|\bapp(?:lication)?\.exec\s*\(")
ROW = re.compile(r"^\|\s*`([^`]+)`\s*\|\s*`([^`]+)`\s*\|\s*(.+?)\s*\|\s*$")


def allowed_list():
    text = (ROOT / "docs" / "threads.md").read_text(encoding="utf-8")
    allowed = []
    inside = False
    for line in text.splitlines():
        if line.startswith("## "):
            inside = line.strip() == "## Nested loops and waits that stay"
            continue
        if inside:
            match = ROW.match(line)
            if match and match.group(3).strip("- "):
                allowed.append((match.group(1), match.group(2)))
    return allowed


def strip_comment(line):
    at = line.find("//")
    return line if at < 0 else line[:at]


def main(argv):
    allowed = allowed_list()
    used = set()
    targets = [pathlib.Path(arg).resolve() for arg in argv] or [ROOT / "src"]
    files = []
    for target in targets:
        files += [target] if target.is_file() else sorted(target.rglob("*"))
    found = []
    for path in files:
        if path.suffix not in (".cpp", ".h") or not path.is_file():
            continue
        relative = path.relative_to(ROOT).as_posix()
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            code = strip_comment(line)
            if MAIN_LOOP.search(code):
                continue
            for pattern, what in PATTERNS:
                if not pattern.search(code):
                    continue
                listed = [entry for entry in allowed if entry[0] == relative and entry[1] in code]
                if listed:
                    used.update(listed)
                else:
                    found.append(f"{relative}:{number}: {what}: {line.strip()}")
                break
    for line in found:
        print(line)
    if not argv:
        for entry in allowed:
            if entry not in used:
                print(f"docs/threads.md lists `{entry[0]}` `{entry[1]}`, which is no longer in the code; remove the row")
                found.append(entry)
    if found:
        print(f"{len(found)} problem(s): open questions with openGuardedDialog, follow tasks with ProgressDialog::runTask, "
              "or list the call with its reason in docs/threads.md")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
