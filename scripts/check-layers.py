#!/usr/bin/env python3
"""Checks that the libraries under src/ keep to their floors.

The floors are the folder list QUORVALE_LAYERS in src/CMakeLists.txt, lowest
first. A library may link and include only libraries on lower floors, and a
file may include a header of another library only when its own library links
that library (directly or through the libraries it links). Below the
widget floors (from WIDGET_FLOOR up) a library neither links Qt Widgets nor
includes its headers. Prints every breach and exits 1 when there is one.
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
src = root / "src"


def strip_comments(text):
    return "\n".join(line.split("#", 1)[0] for line in text.splitlines())


top = strip_comments((src / "CMakeLists.txt").read_text())
layers = re.search(r"set\(QUORVALE_LAYERS\s+([^)]*)\)", top).group(1).split()
order = {folder: i for i, folder in enumerate(layers)}

# The first floor that may use widgets: the appearance styles them, and the
# floors above it are the windows.
WIDGET_FLOOR = "appearance"
# Libraries below it that still use widgets while their move is under way:
# reported, not failed. Empty the set once they are clean.
WIDGETS_PENDING: set[str] = set()


def widget_headers():
    """The class headers Qt Widgets installs (QWidget, QMenu, ...)."""
    for base in sorted(pathlib.Path("/usr/include").glob("*/qt6/QtWidgets")) + [pathlib.Path("/usr/include/qt6/QtWidgets")]:
        names = {f.name for f in base.glob("Q*") if f.is_file() and f.name[1:2].isupper()}
        if names:
            return names
    return {"QAbstractItemView", "QAction", "QApplication", "QDialog", "QHeaderView", "QLabel", "QListView",
            "QMenu", "QMessageBox", "QPushButton", "QStyle", "QStyledItemDelegate", "QTreeView", "QWidget"}


widget_floor = order.get(WIDGET_FLOOR, len(layers))

widget_links = []  # (folder, library) below the widget floors linking Qt Widgets
library_of = {}  # folder -> library name
links = {}  # library -> set of linked project libraries
for folder in layers:
    cmake = src / folder / "CMakeLists.txt"
    if not cmake.exists():
        continue
    text = strip_comments(cmake.read_text())
    names = re.findall(r"add_library\(\s*(quorvale_\w+)", text)
    if not names:
        continue
    library_of[folder] = names[0]
    # Links made in a loop (foreach(lib a b) ... ${lib}) name their items.
    for var, items, body in re.findall(r"foreach\(\s*(\w+)\s+([^)]*)\)(.*?)endforeach", text, re.S):
        text = text.replace(body, body.replace("${" + var + "}", items))
    linked = set()
    for target, body in re.findall(r"target_link_libraries\(\s*(\S+)([^)]*)\)", text):
        if target in names:
            linked.update(re.findall(r"\bquorvale_\w+\b", body))
            if re.search(r"\bQt6?::Widgets\b", body) and order[folder] < widget_floor:
                widget_links.append((folder, names[0]))
    links[names[0]] = linked - set(names)

folder_of = {lib: folder for folder, lib in library_of.items()}
problems = []
pending = []

# A folder shows its floor: one nested in a floor's folder sits on the floors
# right above that floor, with only the outer folder's other nested ones
# between, so no other library's floor runs through the outer folder.
for folder in library_of:
    outer = next((o for o in library_of if folder.startswith(o + "/")), None)
    if outer is None:
        continue
    between = [f for f in layers[order[outer] + 1:order[folder]] if f in library_of]
    strays = [f for f in between if not f.startswith(outer + "/")]
    if order[folder] < order[outer]:
        problems.append(f"src/CMakeLists.txt: {folder} is nested in {outer} but on a lower floor")
    elif strays:
        problems.append(f"src/CMakeLists.txt: {folder} is nested in {outer}, but {', '.join(strays)} sit between them")


def widget_breach(lib, text):
    (pending if lib in WIDGETS_PENDING else problems).append(text)


for folder, lib in widget_links:
    widget_breach(lib, f"{folder}/CMakeLists.txt: {lib} links Qt Widgets below the widget floors")

for lib, linked in sorted(links.items()):
    for other in sorted(linked):
        if other not in folder_of:
            continue
        if order[folder_of[other]] > order[folder_of[lib]]:
            problems.append(f"{folder_of[lib]}/CMakeLists.txt: {lib} links {other}, a higher floor")


def closure(lib, seen=None):
    seen = set() if seen is None else seen
    for other in links.get(lib, ()):
        if other not in seen:
            seen.add(other)
            closure(other, seen)
    return seen


reach = {lib: closure(lib) for lib in links}


def owner(path):
    """The deepest floor folder that holds this path, or None."""
    best = None
    for folder in library_of:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
system_include = re.compile(r"^\s*#\s*include\s+<(?:QtWidgets/)?(\w+)>", re.M)
widget_names = widget_headers()
for file in sorted(src.rglob("*")):
    if file.suffix not in (".h", ".cpp", ".hpp", ".in"):
        continue
    rel = file.relative_to(src).as_posix()
    own = owner(rel)
    if own is None:
        continue
    lib = library_of[own]
    text = file.read_text(errors="replace")
    if order[own] < widget_floor:
        for name in system_include.findall(text):
            if name in widget_names:
                widget_breach(lib, f"src/{rel}: includes <{name}> from Qt Widgets below the widget floors")
    for name in include.findall(text):
        target = owner(name) if "/" in name else None
        if target is None or target == own:
            continue
        other = library_of[target]
        if order[target] > order[own]:
            problems.append(f"src/{rel}: includes {name} from {other}, a higher floor than {lib}")
        elif other not in reach.get(lib, ()):
            problems.append(f"src/{rel}: includes {name} from {other}, which {lib} does not link")

for p in pending:
    print(f"pending: {p}")
for p in problems:
    print(p)
print(f"layers: {len(library_of)} libraries, {len(problems)} breaches")
sys.exit(1 if problems else 0)
