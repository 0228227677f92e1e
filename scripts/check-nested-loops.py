#!/usr/bin/env python3
"""Checks that no code under src/ runs a nested event loop or waits.

A dialog's exec(), a menu's or a drag's exec(), the static dialog calls, a
QEventLoop, processEvents() and sendPostedEvents(), and the waits (a pool's
waitForDone(), a thread's wait(), a process's or a socket's waitFor...(), a
sleep, the result of a future that may not be finished) all stop the caller's
work while the window goes on, or freeze it: whatever a loop delivers meanwhile
can delete what the caller still holds. Questions open with a callback
(openGuardedDialog), progress follows a task by signal
(ProgressDialog::runTask), and work on workers reports back through a
QFutureWatcher.

The few that stay are listed, each with its reason, in docs/threads.md under
"Nested loops and waits that stay", one table row each:
    | `src/path/File.cpp` | `Enclosing::function` | `text of the call` | reason |
A row allows one line: in that file, inside that function (the outermost
function around it; the class for a declaration in a class, empty outside
both), holding that text. Comments and the insides of string and character
literals are left out before matching. Prints every other one and exits 1 when
there is one. Given paths (files or folders under src/), checks only those.
"""
import bisect
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
QT_WAITS = ("waitForFinished|waitForDone|waitForReadyRead|waitForConnected|waitForBytesWritten|"
            "waitForDisconnected|waitForStarted|waitForNewConnection|waitForEncrypted")
PATTERNS = [
    (re.compile(r"(?:\.|->|::|(?<![\w.>:]))exec\s*\("), "runs an event loop of its own (exec)"),
    (re.compile(r"\bQFileDialog::get\w+\s*\(|\bQInputDialog::get\w+\s*\(|\bQColorDialog::getColor\s*\(|"
                r"\bQFontDialog::getFont\s*\(|\bQMessageBox::(?:critical|warning|information|question|about|aboutQt)\s*\(|"
                r"\b(?:QApplication|QGuiApplication|QCoreApplication|qApp)\s*(?:::|->)\s*aboutQt\b"),
     "runs a static dialog's event loop"),
    (re.compile(r"\bQEventLoop\b"), "runs an event loop of its own (QEventLoop)"),
    (re.compile(r"\b(?:processEvents|sendPostedEvents)\s*\("), "runs the event loop from inside a call"),
    (re.compile(r"\b(?:" + QT_WAITS + r")\s*\("), "waits for other work"),
    (re.compile(r"(?:\.|->)wait\s*\("), "waits for a thread or a condition (wait)"),
    (re.compile(r"\bQThread::(?:u|m)?sleep\s*\(|\bsleep_(?:for|until)\s*\(|(?<![\w.>:])u?sleep\s*\("),
     "sleeps"),
    (re.compile(r"\bQtConcurrent::\w+\s*\(.*\)\s*\.\s*(?:results?|takeResult)\s*\("),
     "waits for a future's result"),
]
FUTURE_READ = re.compile(r"\b(\w+)\s*(?:\.|->)\s*(?:results?|takeResult)\s*\(\s*\)")
RAW_STRING = re.compile(r'(?:u8|u|U|L)?R"([^ ()\\\t\n]{0,16})\(')
ROW = re.compile(r"^\|\s*`([^`]+)`\s*\|\s*`([^`]*)`\s*\|\s*`([^`]+)`\s*\|\s*(.+?)\s*\|\s*$")
KEYWORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignof", "noexcept",
            "static_assert", "requires", "Q_FOREACH", "foreach"}
TAIL = re.compile(r"^(?:\s|const\b|override\b|final\b|volatile\b|mutable\b|&|noexcept\b(?:\s*\([^)]*\))?)*"
                  r"(?:->\s*[\w:<>,\s*&]+)?\s*$")


def allowed_list(root):
    text = (root / "docs" / "threads.md").read_text(encoding="utf-8")
    allowed = []
    inside = False
    for line in text.splitlines():
        if line.startswith("## "):
            inside = line.strip() == "## Nested loops and waits that stay"
            continue
        if inside:
            match = ROW.match(line)
            if match and match.group(4).strip("- "):
                allowed.append((match.group(1), match.group(2), match.group(3)))
    return allowed


def is_digit_separator(text, at):
    """Whether the quote at `at` separates digits of a number (1'000, 0xFF'FF)."""
    back = at - 1
    while back >= 0 and (text[back].isalnum() or text[back] == "'"):
        back -= 1
    return at > 0 and text[back + 1].isdigit() and re.match(r"[0-9a-fA-F]", text[at + 1:at + 2] or " ") is not None


def strip_code(text):
    """The text with comments, preprocessor lines and the insides of string and
    character literals blanked to spaces; line breaks stay where they were."""
    out = []
    i = 0
    n = len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            # A preprocessor line, with its continuations.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append(" \n")
                    i += 2
                    continue
                out.append(" ")
                i += 1
            continue
        if c == "\n":
            out.append(c)
            i += 1
            line_start = True
            continue
        if c in " \t":
            out.append(c)
            i += 1
            continue
        line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                out.append(" ")
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
            continue
        raw = RAW_STRING.match(text, i) if c in "uULR" else None
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            close = ")" + raw.group(1) + '"'
            start = raw.end()
            end = text.find(close, start)
            end = n if end < 0 else end + len(close)
            out.append(text[i:start] + re.sub(r"[^\n]", " ", text[start:end - len(close)]) + close)
            i = end
            continue
        if c in "\"'":
            if c == "'" and is_digit_separator(text, i):
                # A digit separator (1'000), not a character literal.
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            end = min(j + 1, n)
            out.append(c + " " * (min(j, n) - i - 1) + (c if j < n and text[j] == c else ""))
            i = end
            continue
        out.append(c)
        i += 1
    return "".join(out)


def function_name(head):
    """The name of the function whose definition `head` starts, or None."""
    groups = []
    depth = 0
    start = -1
    for index, char in enumerate(head):
        if char == "(":
            if depth == 0:
                start = index
            depth += 1
        elif char == ")" and depth > 0:
            depth -= 1
            if depth == 0:
                groups.append((start, index))
    if not groups:
        return None
    chosen = None
    for open_at, close_at in groups:
        rest = head[close_at + 1:]
        init = re.match(r"^(?:\s|const\b|override\b|final\b|noexcept\b|&)*:(?!:)", rest)
        if init or TAIL.match(rest):
            chosen = (open_at, close_at)
            break
    if chosen is None:
        return None
    before = head[:chosen[0]].rstrip()
    name = re.search(r"((?:[A-Za-z_]\w*(?:<[^<>()]*>)?\s*::\s*)*~?(?:operator\s*\S+?|[A-Za-z_]\w*))\s*$", before)
    if not name:
        return None
    found = re.sub(r"\s+", "", name.group(1))
    if found.split("::")[-1] in KEYWORDS:
        return None
    return found


def scopes(code):
    """Lists (start, end, kind, name) of the functions and classes in code."""
    found = []
    stack = []  # (kind, name, head start)
    functions = 0  # open function scopes on the stack
    statement = 0
    for i, char in enumerate(code):
        if char == ";" and not functions:
            statement = i + 1
        elif char == "{":
            if functions:
                stack.append(("block", None, i))
                continue
            head = code[statement:i]
            kind, name = "block", None
            back = i - 1
            while back >= 0 and code[back].isspace():
                back -= 1
            previous = code[back] if back >= 0 else ""
            in_init = re.search(r"\)\s*(?:const\b|noexcept\b|\s)*:(?!:)", head) is not None
            if in_init and (previous.isalnum() or previous in "_>"):
                kind = "init"
            elif re.match(r"^\s*(?:template\s*<.*>\s*)?(?:class|struct|union|enum)\b", head, re.S) and "(" not in head:
                kind = "class"
                words = re.findall(r"\b(?:class|struct|union|enum)\s+(?:class\s+|struct\s+)?([A-Za-z_]\w*)", head)
                name = words[-1] if words else None
            elif re.match(r"^\s*(?:inline\s+)?namespace\b|^\s*extern\b", head):
                kind = "namespace"
            else:
                name = function_name(head)
                if name:
                    kind = "function"
                    functions += 1
            stack.append((kind, name, statement))
            if kind != "init":
                statement = i + 1
        elif char == "}" and stack:
            kind, name, head_start = stack.pop()
            if kind == "function":
                functions -= 1
            if kind in ("function", "class"):
                found.append((head_start, i, kind, name))
            if kind != "init" and not functions:
                statement = i + 1
    return found


def context_at(spans, offset):
    """The outermost function around offset, else the innermost class, else ""."""
    function = None
    klass = None
    for start, end, kind, name in spans:
        if not start <= offset <= end:
            continue
        if kind == "function" and (function is None or start < function[0]):
            function = (start, name)
        if kind == "class" and (klass is None or start > klass[0]):
            klass = (start, name)
    if function:
        return function[1]
    return klass[1] if klass else ""


def unfinished_future_reads(code, spans):
    """Offsets of result() calls on a future made in the same function and handed to no watcher there."""
    hits = []
    for start, end, kind, _ in spans:
        if kind != "function":
            continue
        body = code[start:end]
        made = set(re.findall(r"\bQFuture\s*<[^;{}]*?>\s+(\w+)\s*=", body))
        made |= set(re.findall(r"\bauto\s+(\w+)\s*=\s*QtConcurrent::", body))
        for name in made:
            if re.search(r"\bsetFuture\s*\(\s*" + name + r"\b", body):
                continue
            # A watcher's own future, read in its handler, has finished.
            if re.search(r"\b" + name + r"\s*=\s*\w+\s*(?:\.|->)\s*future\s*\(\s*\)", body):
                continue
            for read in FUTURE_READ.finditer(body):
                if read.group(1) == name:
                    hits.append(start + read.start())
    return hits


def check_file(path, relative, allowed, used, found):
    text = path.read_text(encoding="utf-8", errors="replace")
    code = strip_code(text)
    raw_lines = text.splitlines()
    code_lines = code.split("\n")
    spans = scopes(code)
    line_offsets = [0]
    for line in code_lines:
        line_offsets.append(line_offsets[-1] + len(line) + 1)
    extra = {}
    for offset in unfinished_future_reads(code, spans):
        extra[bisect.bisect_right(line_offsets, offset) - 1] = "waits for a future's result"
    for index, line in enumerate(code_lines):
        what = extra.get(index)
        for pattern, said in PATTERNS:
            if what is None and pattern.search(line):
                what = said
        if what is None:
            continue
        raw = raw_lines[index] if index < len(raw_lines) else line
        where = context_at(spans, line_offsets[index] + len(line) - len(line.lstrip()))
        listed = [entry for entry in allowed
                  if entry[0] == relative and entry[1] == where and entry[2] in raw and entry not in used]
        if listed:
            used.add(listed[0])
        else:
            found.append(f"{relative}:{index + 1}: {what} (in `{where}`): {raw.strip()}")


def main(argv, root=ROOT):
    allowed = allowed_list(root)
    used = set()
    targets = [pathlib.Path(arg).resolve() for arg in argv] or [root / "src"]
    files = []
    for target in targets:
        files += [target] if target.is_file() else sorted(target.rglob("*"))
    found = []
    for path in files:
        if path.suffix not in (".cpp", ".h") or not path.is_file():
            continue
        check_file(path, path.relative_to(root).as_posix(), allowed, used, found)
    for line in found:
        print(line)
    if not argv:
        for entry in allowed:
            if entry not in used:
                print(f"docs/threads.md lists `{entry[0]}` `{entry[1]}` `{entry[2]}`, which is no longer in the code "
                      "there; remove the row")
                found.append(entry)
    if found:
        print(f"{len(found)} problem(s): open questions with openGuardedDialog, follow tasks with ProgressDialog::runTask, "
              "or list the call with its function and reason in docs/threads.md")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
