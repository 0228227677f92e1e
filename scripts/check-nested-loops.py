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
    (re.compile(r"\bQtConcurrent::\w+\s*\(.*\)\s*\.\s*(?:results?|takeResult)\s*\(|"
                r"\b(?:std::async\s*\(.*\)|get_future\s*\(\s*\))\s*\.\s*get\s*\("),
     "waits for a future's result"),
]
FUTURE_SAID = "waits for a future's result"
SEMAPHORE_SAID = "waits for a semaphore"
# Declarations of a future or a semaphore: a local, a parameter or a member,
# given by =, by parentheses, by braces or not at all.
FUTURE_TYPE = r"(?:QFuture|std::(?:shared_)?future)\s*<[^;{}]*?>"
SEMAPHORE_TYPE = r"(?:QSemaphore|std::binary_semaphore|std::counting_semaphore\s*<[^;{}]*?>)"
DECLARED = r"\s*[*&]?\s*(?:const\s+)?(\w+)\s*(?=[=({;,)\[]|$)"
FUTURE_DECLARED = re.compile(r"\b" + FUTURE_TYPE + DECLARED, re.M)
SEMAPHORE_DECLARED = re.compile(r"\b" + SEMAPHORE_TYPE + DECLARED, re.M)
# An auto whose type the line does not say may be a future from a helper
# (auto f = runOnWorker(...)); one made by new, make_shared or a cast says
# its type, and the hashes' result() never waits.
AUTO_DECLARED = re.compile(r"\bauto\s*[*&]?\s*(\w+)\s*[=({]"
                           r"(?!\s*(?:QCryptographicHash\b|QMessageAuthenticationCode\b|\w*_cast\s*<)|\s*"
                           r"(?:new\s+|std::make_(?:shared|unique)\s*<\s*)(?!" + FUTURE_TYPE + r"))")
AUTO_STD_FUTURE = re.compile(r"\bauto\s*[*&]?\s*(\w+)\s*(?:=|\(|\{)\s*(?:std::async\b|[\w.>-]*get_future\s*\()")
FUTURE_READ = re.compile(r"\b(\w+)\s*(?:\.|->)\s*(results?|takeResult|get)\s*\(\s*\)")
# acquire() waits; tryAcquire() waits only when given a time.
SEMAPHORE_TAKE = re.compile(r"\b(\w+)\s*(?:\.|->)\s*(?:acquire\s*\(|tryAcquire\s*\([^(),]*,)")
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


def members(code, spans, pattern):
    """Names the pattern declares inside a class of code."""
    names = set()
    for start, end, kind, _ in spans:
        if kind == "class":
            names |= set(pattern.findall(code, start, end))
    return names


def handed_to_watcher(text, name):
    return re.search(r"\bsetFuture\s*\(\s*" + name + r"\b", text) is not None


def finished_handlers(code):
    """Last names of the functions a file connects to a watcher's finished()."""
    return set(re.findall(r"&\s*[\w:<>]+::finished\s*,[^;]*?,\s*&\s*[\w:<>]+::(\w+)\s*[,)]", code, re.S))


def inside_finished_connect(body, offset):
    """Whether offset lies in a connect() to a watcher's finished(), as in its handler."""
    for call in re.finditer(r"\bconnect\s*\(", body[:offset]):
        depth = 0
        for index in range(call.end() - 1, len(body)):
            if body[index] == "(":
                depth += 1
            elif body[index] == ")":
                depth -= 1
                if depth == 0:
                    break
        if index > offset and re.search(r"::finished\b", body[call.start():offset]):
            return True
    return False


def unfinished_waits(code, spans, member_code=""):
    """(offset, what) of the reads of a future that may not be finished and the waits on a semaphore.

    A future made in the reading function waits unless that function hands it
    to a watcher or took it from a watcher (whose handler reads a finished one).
    A member future waits unless the file hands it to a watcher and reads it in
    a function or a lambda it connects to a watcher's finished(). member_code is the
    class's header, whose members the file uses too."""
    member_spans = scopes(member_code) if member_code else []
    future_members = members(code, spans, FUTURE_DECLARED) | members(member_code, member_spans, FUTURE_DECLARED)
    semaphore_members = members(code, spans, SEMAPHORE_DECLARED) | members(member_code, member_spans, SEMAPHORE_DECLARED)
    handlers = finished_handlers(code)
    hits = []
    for start, end, kind, name in spans:
        if kind != "function":
            continue
        body = code[start:end]
        futures = set(FUTURE_DECLARED.findall(body))
        std_futures = {found for found in futures
                       if re.search(r"\bstd::(?:shared_)?future\s*<[^;{}]*?>\s*[*&]?\s*(?:const\s+)?" + found + r"\b", body)}
        std_futures |= set(AUTO_STD_FUTURE.findall(body))
        autos = set(AUTO_DECLARED.findall(body)) | std_futures
        local = futures | autos
        handler = (name or "").split("::")[-1] in handlers
        for read in FUTURE_READ.finditer(body):
            read_name, call = read.group(1), read.group(2)
            if call == "get" and read_name not in std_futures and not (
                    read_name in future_members and read_name not in local):
                continue
            if read_name in local:
                if read_name in autos - futures - std_futures and call == "get":
                    continue
                if handed_to_watcher(body, read_name):
                    continue
                # A watcher's own future, read in its handler, has finished.
                if re.search(r"\b" + read_name + r"\s*(?:=|\(|\{)\s*\w+\s*(?:\.|->)\s*future\s*\(\s*\)", body):
                    continue
            elif read_name in future_members:
                if handed_to_watcher(code, read_name) and (handler or inside_finished_connect(body, read.start())):
                    continue
            else:
                continue
            hits.append((start + read.start(), FUTURE_SAID))
        semaphores = set(SEMAPHORE_DECLARED.findall(body)) | semaphore_members
        for take in SEMAPHORE_TAKE.finditer(body):
            if take.group(1) in semaphores:
                hits.append((start + take.start(), SEMAPHORE_SAID))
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
    header = path.with_suffix(".h")
    member_code = ""
    if path.suffix == ".cpp" and header.is_file():
        member_code = strip_code(header.read_text(encoding="utf-8", errors="replace"))
    extra = {}
    for offset, said in unfinished_waits(code, spans, member_code):
        extra[bisect.bisect_right(line_offsets, offset) - 1] = said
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
