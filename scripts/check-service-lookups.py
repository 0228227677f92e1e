#!/usr/bin/env python3
"""Checks that windows are handed their services instead of looking them up.

In the window floors (src/appearance, src/ui, src/shell, src/tools,
src/studio) no file calls `X::get()` or `X::installed()` of a service: the
application looks each service up once (`Application::uiServices`) and
hands them down. The default implementations of the window floors' own
interfaces may reach the lower floors' services (DEFAULTS). Files still being moved over are in PENDING:
reported, not failed. Prints every lookup and exits 1 when there is one.
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
FLOORS = ["src/appearance", "src/ui", "src/shell", "src/tools", "src/studio"]

# Default implementations of interfaces a window floor declares.
DEFAULTS: set[str] = {
    # The instance windows' default global settings are the instance layer's.
    "src/ui/instance/InstanceWindowServices.cpp",
    # The built-in new-instance pages, made with the services installed.
    "src/ui/dialogs/NewInstancePageMakers.cpp",
    # The shell's default services take the accounts from the game layer.
    "src/shell/ShellServices.cpp",
    # The tool pages' default services reach the installed ones of the floors below.
    "src/studio/StudioServices.cpp",
    # The settings pages' services without the application: the game and theme seams.
    "src/ui/SettingsServices.cpp",
    # The built-in sign-in runs the sign-in window with the launch and auth seams.
    "src/ui/dialogs/AccountSignIn.cpp",
}

# Files that still look services up while their move is under way.
PENDING: set[str] = {
}

lookup = re.compile(r"\b([A-Z]\w*(?:::[A-Z]\w*)*)::(get|installed)\(\)")


def code_lines(text):
    """Lines without // comments (enough for this check)."""
    for number, line in enumerate(text.splitlines(), 1):
        yield number, line.split("//", 1)[0]


failed = []
pending = 0
for floor in FLOORS:
    for path in sorted((root / floor).rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        name = path.relative_to(root).as_posix()
        if name in DEFAULTS:
            continue
        for number, line in code_lines(path.read_text(encoding="utf-8", errors="replace")):
            for match in lookup.finditer(line):
                where = f"{name}:{number}: {match.group(0)}"
                if name in PENDING:
                    pending += 1
                else:
                    failed.append(where)

for where in failed:
    print(f"service looked up in a window: {where}")
if pending:
    print(f"({pending} lookups left in {len(PENDING)} files being moved over)")
sys.exit(1 if failed else 0)
