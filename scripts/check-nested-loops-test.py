#!/usr/bin/env python3
"""Plants each kind of nested loop and wait into a small tree and checks that
scripts/check-nested-loops.py finds it, and that the allowed rows, comments
and string literals let through only what they should. Run by ./test.sh."""
import contextlib
import importlib.util
import io
import pathlib
import re
import tempfile
import textwrap
import unittest

HERE = pathlib.Path(__file__).resolve().parent
SPEC = importlib.util.spec_from_file_location("check_nested_loops", HERE / "check-nested-loops.py")
check = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(check)

DOC_HEAD = "# Threads\n\n## Nested loops and waits that stay\n\n| file | where | call | why |\n|---|---|---|---|\n"

def function(name, body):
    return f"void {name}()\n{{\n    {body}\n}}\n"


# One planted line per gap, each inside a function of its own.
CAUGHT = {
    "pool waitForDone": "QThreadPool::globalInstance()->waitForDone();",
    "pool member waitForDone": "m_pool.waitForDone(500);",
    "thread wait": "thread.wait();",
    "thread pointer wait": "m_thread->wait(1000);",
    "socket waitForReadyRead": "socket.waitForReadyRead(100);",
    "socket waitForConnected": "socket->waitForConnected(100);",
    "socket waitForBytesWritten": "socket.waitForBytesWritten();",
    "socket waitForDisconnected": "socket.waitForDisconnected();",
    "process waitForStarted": "process.waitForStarted();",
    "future waitForFinished": "future.waitForFinished();",
    "sendPostedEvents": "QCoreApplication::sendPostedEvents();",
    "processEvents": "qApp->processEvents();",
    "QEventLoop": "QEventLoop loop;",
    "sleep": "QThread::msleep(250);",
    "chained future result": "const int n = QtConcurrent::run(work).result();",
    "QMessageBox aboutQt": "QMessageBox::aboutQt(this);",
    "QApplication aboutQt slot": "connect(button, &QPushButton::clicked, qApp, &QApplication::aboutQt);",
    "QMessageBox information": "QMessageBox::information(this, title, text);",
    "QMessageBox warning": "QMessageBox::warning(this, title, text);",
    "QMessageBox critical": "QMessageBox::critical(this, title, text);",
    "QMessageBox question": "QMessageBox::question(this, title, text);",
    "QMessageBox about": "QMessageBox::about(this, title, text);",
    "QInputDialog": "QInputDialog::getText(this, title, label);",
    "QFileDialog": "QFileDialog::getOpenFileName(this);",
    "QColorDialog": "QColorDialog::getColor();",
    "QFontDialog": "QFontDialog::getFont(&ok);",
    "dialog exec": "dialog.exec();",
    "exec after a string holding //": 'const QString url = "https://example.org"; box.exec();',
    "exec after a raw string holding // and )": 'const char* text = R"x(a // b ")" c)x"; box.exec();',
    "exec after a character literal quote": "const char quote = '\"'; box.exec();",
    "exec after an escaped quote": 'const char* text = "say \\"//\\""; box.exec();',
    "exec after a closed block comment": "/* a note */ dialog.exec();",
    "dialog named app": "QDialog app; app.exec();",
    "bare exec in a dialog's own code": "exec();",
}

# Waits that take more than one line to see: a future or a semaphore declared
# apart from the wait on it. Each case: its files and the line to be found.
MEMBER_HEADER = """\
    class Task : public QObject {
        QFuture<int> m_future;
        std::future<int> m_std;
        QSemaphore m_free;
    };
    """
SPREAD = {
    "member future result": {"Task.h": MEMBER_HEADER,
                             "Task.cpp": "int Task::total()\n{\n    return m_future.result();\n}\n"},
    "member future takeResult": {"Task.h": MEMBER_HEADER,
                                 "Task.cpp": "int Task::total()\n{\n    return m_future.takeResult();\n}\n"},
    "member future read beside its watcher, outside the handler": {
        "Task.h": MEMBER_HEADER,
        "Task.cpp": "int Task::total()\n{\n    return m_future.result();\n}\n"
                    "void Task::start()\n{\n    m_watcher.setFuture(m_future);\n}\n"},
    "member future in the same file": {
        "Task.cpp": "struct Job {\n    QFuture<int> running;\n};\nint total(Job& job)\n{\n    return job.running.result();\n}\n"},
    "future declared with parentheses": {
        "f.cpp": function("f", "QFuture<int> future(QtConcurrent::run(work));\n    return future.result();")},
    "future declared with braces": {
        "f.cpp": function("f", "QFuture<int> future{ QtConcurrent::run(work) };\n    return future.result();")},
    "future passed in": {"f.cpp": "int f(const QFuture<int>& future)\n{\n    return future.result();\n}\n"},
    "auto future from a helper": {"f.cpp": function("f", "auto future = runOnWorker(work);\n    return future.result();")},
    "auto future from a helper, taken": {
        "f.cpp": function("f", "auto future(startScan(folder));\n    return future.takeResult();")},
    "semaphore acquire": {"f.cpp": function("f", "QSemaphore done;\n    done.acquire();")},
    "member semaphore acquire": {"Task.h": MEMBER_HEADER,
                                 "Task.cpp": "void Task::take()\n{\n    m_free.acquire(2);\n}\n"},
    "semaphore tryAcquire with a time": {"f.cpp": function("f", "QSemaphore* done = reply();\n    done->tryAcquire(1, 20);")},
    "std::future get": {"f.cpp": function("f", "std::future<int> future = std::async(work);\n    return future.get();")},
    "std::shared_future get": {"f.cpp": "int f(std::shared_future<int> future)\n{\n    return future.get();\n}\n"},
    "auto std::future get": {"f.cpp": function("f", "auto future = std::async(std::launch::async, work);\n    return future.get();")},
    "promise's future get": {"f.cpp": function("f", "auto future = promise.get_future();\n    return future.get();")},
    "member std::future get": {"Task.h": MEMBER_HEADER,
                               "Task.cpp": "int Task::total()\n{\n    return m_std.get();\n}\n"},
    "chained std::async get": {"f.cpp": function("f", "const int n = std::async(work).get();")},
    "chained promise get": {"f.cpp": function("f", "const int n = promise.get_future().get();")},
}

# Lines that hold no loop or wait of their own.
LET_THROUGH = {
    "line comment": "// dialog.exec();",
    "block comment over lines": "/* the old code ran\n    dialog.exec();\n    here */",
    "string literal": 'const char* text = "dialog.exec()";',
    "raw string over lines": 'const char* text = R"(\n    dialog.exec();\n)";',
    "project method named waitFor": "sink.waitForCommit(reply, this, done);",
    "hash result": "const QByteArray digest = hash.result();",
    "digit separator then a string": "const int n = 1'000; const char* s = \"exec()\";",
    "member named aboutQt": "ui->aboutQt->setEnabled(true);",
    "auto hash result": "auto hash = QCryptographicHash(QCryptographicHash::Sha1);\n    use(hash.result());",
    "pointer get": "auto owned = std::make_unique<Item>();\n    use(owned.get());",
    "cast pointer result": "auto* parse = qobject_cast<ParseTask*>(task);\n    use(parse->result());",
    "semaphore tryAcquire without a time": "QSemaphore done;\n    if (done.tryAcquire())\n        run();",
    "semaphore release": "QSemaphore done;\n    done.release();",
}


class CheckNestedLoopsTest(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.temp.name)
        (self.root / "docs").mkdir()
        (self.root / "src").mkdir()
        self.rows = []

    def tearDown(self):
        self.temp.cleanup()

    def write(self, name, text):
        path = self.root / "src" / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(textwrap.dedent(text), encoding="utf-8")

    def allow(self, file, where, call):
        self.rows.append(f"| `src/{file}` | `{where}` | `{call}` | the reason it stays |\n")

    def run_check(self):
        (self.root / "docs" / "threads.md").write_text(DOC_HEAD + "".join(self.rows), encoding="utf-8")
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            status = check.main([], root=self.root)
        return status, out.getvalue()

    def test_each_planted_gap_is_caught(self):
        for index, (name, line) in enumerate(CAUGHT.items()):
            with self.subTest(name):
                self.write(f"planted{index}.cpp", function(f"plant{index}", line))
                status, out = self.run_check()
                self.assertEqual(status, 1, out)
                self.assertIn(f"src/planted{index}.cpp:3:", out)
                (self.root / "src" / f"planted{index}.cpp").unlink()

    def test_each_spread_wait_is_caught(self):
        for name, files in SPREAD.items():
            with self.subTest(name):
                for file, text in files.items():
                    self.write(file, text)
                status, out = self.run_check()
                self.assertEqual(status, 1, out)
                cpp = next(file for file in files if file.endswith(".cpp"))
                wait_line = next(number for number, line in enumerate(files[cpp].splitlines(), 1)
                                 if re.search(r"(?:result|takeResult|get|acquire|tryAcquire)\(", line)
                                 and "setFuture" not in line)
                self.assertIn(f"src/{cpp}:{wait_line}:", out)
                for file in files:
                    (self.root / "src" / file).unlink()

    def test_member_future_read_by_its_watcher_handler_is_let_through(self):
        self.write("Task.h", MEMBER_HEADER)
        self.write("Task.cpp", """\
            void Task::start()
            {
                connect(&m_watcher, &QFutureWatcher<int>::finished, this, &Task::done);
                connect(&m_other, &QFutureWatcherBase::finished, this, [this] { use(m_future.takeResult()); });
                m_watcher.setFuture(m_future);
            }
            void Task::done()
            {
                use(m_future.result());
            }
            """)
        status, out = self.run_check()
        self.assertEqual(status, 0, out)

    def test_comments_strings_and_other_names_are_let_through(self):
        for index, (name, text) in enumerate(LET_THROUGH.items()):
            with self.subTest(name):
                self.write(f"clean{index}.cpp", function(f"clean{index}", text))
                status, out = self.run_check()
                self.assertEqual(status, 0, out)
                (self.root / "src" / f"clean{index}.cpp").unlink()

    def test_future_read_in_the_function_that_made_it_is_caught(self):
        self.write("future.cpp", """\
            int total()
            {
                auto future = QtConcurrent::run(work);
                return future.result();
            }
            void watched()
            {
                auto future = QtConcurrent::run(work);
                watcher->setFuture(future);
                connect(watcher, &Watcher::finished, this, [future] { use(future.result()); });
            }
            void handled()
            {
                connect(watcher, &Watcher::finished, this, [watcher] {
                    const QFuture<bool> future = watcher->future();
                    use(future.result());
                });
            }
            """)
        status, out = self.run_check()
        self.assertEqual(status, 1, out)
        self.assertIn("src/future.cpp:4:", out)
        self.assertNotIn("src/future.cpp:10:", out)
        self.assertNotIn("src/future.cpp:16:", out)

    def test_row_allows_only_its_own_function(self):
        self.write("Dialog.cpp", """\
            int Dialog::exec()
            {
                return QDialog::exec();
            }
            int Dialog::other()
            {
                return QDialog::exec();
            }
            """)
        self.allow("Dialog.cpp", "Dialog::exec", "int Dialog::exec()")
        self.allow("Dialog.cpp", "Dialog::exec", "return QDialog::exec();")
        status, out = self.run_check()
        self.assertEqual(status, 1, out)
        self.assertIn("src/Dialog.cpp:7:", out)
        self.assertEqual(out.count("src/Dialog.cpp:"), 1, out)

    def test_row_allows_one_line_only(self):
        self.write("Twice.cpp", function("twice", "thread.wait();\n    thread.wait();"))
        self.allow("Twice.cpp", "twice", "thread.wait();")
        status, out = self.run_check()
        self.assertIn("src/Twice.cpp:4:", out)
        self.assertNotIn("src/Twice.cpp:3:", out)

    def test_functions_are_named_through_initialisers_lambdas_and_classes(self):
        self.write("Shapes.h", """\
            namespace Outer::Inner {
            class Box : public QDialog {
            public:
                Box(QWidget* parent) : QDialog(parent), m_count{ 0 }, m_name("x{")
                {
                    auto later = [this] { m_loop.exec(); };
                }
                int exec() override;
            private:
                int m_count;
            };
            }
            """)
        self.allow("Shapes.h", "Box", "int exec() override;")
        status, out = self.run_check()
        self.assertEqual(status, 1, out)
        self.assertIn("src/Shapes.h:6: runs an event loop of its own (exec) (in `Box`)", out)
        self.assertEqual(out.count("src/Shapes.h:"), 1, out)

    def test_stale_row_is_reported(self):
        self.write("Gone.cpp", function("gone", "run();"))
        self.allow("Gone.cpp", "gone", "thread.wait();")
        status, out = self.run_check()
        self.assertEqual(status, 1, out)
        self.assertIn("which is no longer in the code there", out)

    def test_listed_lines_pass(self):
        self.write("main.cpp", "int main(int argc, char** argv)\n{\n    Application app(argc, argv);\n    return app.exec();\n}\n")
        self.allow("main.cpp", "main", "return app.exec();")
        status, out = self.run_check()
        self.assertEqual(status, 0, out)


if __name__ == "__main__":
    unittest.main()
