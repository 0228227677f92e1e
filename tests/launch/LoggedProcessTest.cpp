/*
 * Runs real shell commands through a LoggedProcess and checks the lines it reports, their levels
 * and the state it ends in. A Recorder is attached before start() so that it sees the signals from
 * the first state change on, and the test then lets the event loop run until a final state
 * arrives. Short sleeps between printf calls make output arrive in separate pieces, which
 * exercises the joining of partial lines and characters. The leave-running test has no recorder
 * and looks for a file that the child leaves behind.
 */
#include "launch/LoggedProcess.h"

#include "support/TestFiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Entry {
    MessageLevel level;
    QString line;
};

struct Recorder {
    QList<Entry> lines;
    QList<LoggedProcess::State> states;

    // The connected lambdas hold this, so the Recorder must stay at the same address while the
    // process can still emit.
    void attach(LoggedProcess& process)
    {
        QObject::connect(&process, &LoggedProcess::log, [this](const QStringList& batch, MessageLevel level) {
            for (const QString& line : batch)
                lines.append({ level, line });
        });
        QObject::connect(&process, &LoggedProcess::stateChanged, [this](LoggedProcess::State state) { states << state; });
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto& entry : lines)
            out << entry.line;
        return out;
    }
};

// An empty state list counts as not finished, so polling right after start() cannot pass early.
// FailedToStart counts as finished, so a shell that cannot start fails the comparisons instead of
// running into the timeout.
bool finished(const Recorder& recorder)
{
    return !recorder.states.isEmpty() && recorder.states.last() != LoggedProcess::Starting && recorder.states.last() != LoggedProcess::Running;
}

}  // namespace

class LoggedProcessTest : public QObject {
    Q_OBJECT
private slots:
    void linesAndExit_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("state");
        // The b has no line feed yet, so it must be held back until "c\n" arrives and completes
        // "bc".
        QTest::newRow("split chunks") << "printf 'a\\nb'; sleep 0.2; printf 'c\\n'" << QStringList{ "a", "bc", "Process exited with code 0." }
                                      << int(LoggedProcess::Finished);
        // The CR of a CRLF pair is dropped, and so is a lone CR, which does not end a line: 10%,
        // CR, 20% becomes "10%20%".
        QTest::newRow("crlf and cr") << "printf 'x\\r\\n10%%\\r20%%\\n'" << QStringList{ "x", "10%20%", "Process exited with code 0." }
                                     << int(LoggedProcess::Finished);
        // The unfinished "rest" must be flushed before the exit message. A non-zero exit code
        // still counts as Finished.
        QTest::newRow("last line without feed") << "printf 'done\\nrest'; exit 1"
                                                << QStringList{ "done", "rest", "Process exited with code 1." } << int(LoggedProcess::Finished);
        // $$ is the shell's own process id, so sh itself dies from signal 11, and that number
        // appears as the exit code.
        QTest::newRow("crash") << "kill -SEGV $$" << QStringList{ "Process crashed with exitcode 11." } << int(LoggedProcess::Crashed);
        // Octal 303 251 are the two UTF-8 bytes of é. Decoding each chunk by itself would give two
        // replacement characters, so decoder state has to survive between reads.
        QTest::newRow("utf8 split") << "printf '\\303'; sleep 0.2; printf '\\251\\n'" << QStringList{ "é", "Process exited with code 0." }
                                    << int(LoggedProcess::Finished);
    }
    void linesAndExit()
    {
        QFETCH(QString, script);
        LoggedProcess process(QStringConverter::Utf8);
        Recorder recorder;
        recorder.attach(process);
        process.start("sh", { "-c", script });
        QTRY_VERIFY_WITH_TIMEOUT(finished(recorder), 10000);
        QTEST(recorder.texts(), "lines");
        QTEST(int(process.currentState()), "state");
        QCOMPARE(recorder.states.first(), LoggedProcess::Starting);
    }

    void streamsKeepTheirOwnPartialLines()
    {
        LoggedProcess process(QStringConverter::Utf8);
        Recorder recorder;
        recorder.attach(process);
        // "out-" is still waiting for its line feed when "err\n" arrives. With one shared buffer
        // the first line would be "out-err"; with one per stream, "err" comes first and "out-line"
        // later.
        process.start("sh", { "-c", "printf 'out-'; sleep 0.2; printf 'err\\n' >&2; sleep 0.2; printf 'line\\n'" });
        QTRY_VERIFY_WITH_TIMEOUT(finished(recorder), 10000);
        // The third line is the exit message.
        QCOMPARE(recorder.lines.size(), 3);
        QCOMPARE(recorder.lines[0].line, QString("err"));
        QCOMPARE(recorder.lines[0].level, MessageLevel::StandardError);
        QCOMPARE(recorder.lines[1].line, QString("out-line"));
        QCOMPARE(recorder.lines[1].level, MessageLevel::StandardOutput);
    }

    void failedToStart()
    {
        LoggedProcess process;
        Recorder recorder;
        recorder.attach(process);
        process.start("/nonexistent/program", {});
        QTRY_VERIFY_WITH_TIMEOUT(process.currentState() == LoggedProcess::FailedToStart, 10000);
        QCOMPARE(recorder.lines.size(), 1);
        QVERIFY(recorder.lines[0].line.startsWith("The process failed to start: "));
        QCOMPARE(recorder.lines[0].level, MessageLevel::Fatal);
        QCOMPARE(process.exitCode(), 0);
    }

    void killedByUser()
    {
        LoggedProcess process;
        Recorder recorder;
        recorder.attach(process);
        // exec replaces the shell with sleep, so kill() hits the sleeping process itself and
        // leaves no child behind.
        process.start("sh", { "-c", "exec sleep 30" });
        QTRY_COMPARE(process.currentState(), LoggedProcess::Running);
        process.kill();
        // A kill() requested through the object must end as Aborted, not as Crashed.
        QTRY_COMPARE_WITH_TIMEOUT(process.currentState(), LoggedProcess::Aborted, 10000);
        QCOMPARE(recorder.lines.last().line, QString("Process was killed by user."));
        QCOMPARE(recorder.lines.last().level, MessageLevel::Error);
    }

    void leaveRunning()
    {
        QTemporaryDir dir;
        const QString mark = dir.path() + "/mark";
        auto process = std::make_unique<LoggedProcess>();
        // The delay gives the test time to destroy the LoggedProcess before touch runs, so the
        // mark can appear only if the child outlives the object.
        process->start("sh", { "-c", QString("sleep 0.5; touch '%1'").arg(mark) });
        QVERIFY(process->waitForStarted());
        process->setLeaveRunning(true);
        process.reset();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 10000);
    }
};

QTEST_GUILESS_MAIN(LoggedProcessTest)
#include "LoggedProcessTest.moc"
