/*
 * Exercises the probes that run external commands or read system information, and the texts built
 * from their results. Commands are mostly replaced by small shell scripts, found through a changed
 * PATH or called by full path, so output, delays and failures can be chosen. Memory figures come
 * from given text or from an imitation proc folder, while a few cases look at the real machine and
 * skip themselves when it does not fit. Environment changes apply to the whole process, so each
 * case that makes one undoes it.
 */
#include "studio/CommandProbe.h"
#include "studio/SystemProbes.h"

#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include <sys/stat.h>

using namespace Quorvale::Studio;

namespace {

// Puts a folder of stand-in commands first on PATH for one test.
class StandInPath {
public:
    // The old PATH stays behind the folder, so scripts can still find tools such as sleep, while a
    // command added here shadows a real one of the same name.
    StandInPath()
        : m_old(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ":" + m_old);
    }
    // Restores PATH even when a failed check returns early from the test. The folder itself is
    // removed afterwards, when the members are destroyed.
    ~StandInPath() { qputenv("PATH", m_old); }
    QString folder() const { return m_dir.path(); }
    // Mode 0755 gives the script the execute bit it needs to be started by name. Commands can be
    // added after construction, because the folder is already on PATH.
    bool add(const QString& name, const QByteArray& body)
    {
        return TestFiles::write(m_dir.filePath(name), "#!/bin/sh\n" + body + "\n", 0755);
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

}  // namespace

class SystemProbesTest : public QObject {
    Q_OBJECT

private slots:
    // A row with expectedLength -1 compares the whole output with expected; otherwise the length
    // and the first two lines are checked and expected is ignored. An empty script means that no
    // command is created at all.
    void commandOutcomes_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<qsizetype>("expectedLength");
        QTest::newRow("missing") << QByteArray() << QString("Not available: probe-tool") << qsizetype(-1);
        // With exec, sleep takes the place of the shell, so killing the started process ends sleep
        // itself and leaves no child holding the output pipe open.
        QTest::newRow("hanging") << QByteArray("exec sleep 60") << QString("Command timed out: probe-tool") << qsizetype(-1);
        QTest::newRow("flooding 100000 lines")
            << QByteArray("i=0; while [ $i -lt 100000 ]; do echo \"line $i\"; i=$((i+1)); done") << QString()
            << qsizetype(500);
        // printf repeats its format for each argument, so the bars mark where one ends: "a b"
        // stays whole, $HOME is not expanded and the semicolon starts no second command.
        QTest::newRow("arguments reach it unchanged, no shell")
            << QByteArray("printf '%s|' \"$@\"") << QString("a b|$HOME|;echo x|") << qsizetype(-1);
        // A failing exit code with no output gives an empty string, not the "Not available" text,
        // which belongs to a command that was not found.
        QTest::newRow("silent") << QByteArray("exit 3") << QString("") << qsizetype(-1);
    }
    void commandOutcomes()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, expected);
        QFETCH(qsizetype, expectedLength);
        StandInPath path;
        if (!script.isEmpty())
            QVERIFY(path.add("probe-tool", script));
        CommandProbe probe;
        probe.startTimeoutMs = 1500;
        // 300 ms lets the hanging row time out quickly; the flooding row needs real time for its
        // 100000 lines and gets 20 seconds.
        probe.finishTimeoutMs = QByteArray(QTest::currentDataTag()).startsWith("flooding") ? 20000 : 300;
        probe.killWaitMs = 5000;
        probe.outputLimit = 500;
        const QString output = probe.run("probe-tool", { "a b", "$HOME", ";echo x" });
        if (expectedLength >= 0) {
            QCOMPARE(output.size(), expectedLength);
            QVERIFY(output.startsWith("line 0\nline 1\n"));
        } else {
            QCOMPARE(output, expected);
        }
    }

    // The outcome rows replace these limits with their own, so the defaults are checked separately
    // here.
    void standardLimits()
    {
        const CommandProbe probe;
        QCOMPARE(probe.startTimeoutMs, 1500);
        QCOMPARE(probe.finishTimeoutMs, 5000);
        QCOMPARE(probe.outputLimit, qsizetype(64000));
    }

    // The reference is the raw output with its final newline, so runCommand must not trim what it
    // returns.
    void realUname()
    {
        QProcess reference;
        reference.start("uname", { "-r" });
        QVERIFY(reference.waitForFinished());
        QCOMPARE(runCommand("uname", { "-r" }), QString::fromUtf8(reference.readAllStandardOutput()));
    }

    // Fixes the order of the parts: processor, kernel, nvidia-smi, lspci. The processor text stops
    // at its first blank line, so the block of processor 1 does not appear. A command that is not
    // found leaves its "Not available" line in place and does not end the report.
    void hardwareOverviewOrder()
    {
        StandInPath path;
        QVERIFY(path.add("uname", "echo 6.1.0-test"));
        QVERIFY(path.add("lspci", "echo '00:02.0 VGA [0300]'"));
        // A machine without nvidia-smi: the folder shadows only what it holds,
        // so make sure no real one is found after it.
        if (!QStandardPaths::findExecutable("nvidia-smi").isEmpty())
            QSKIP("this machine has nvidia-smi");
        const QString text = hardwareOverviewText("processor\t: 0\nmodel name\t: Test CPU\n\nprocessor\t: 1\n");
        QCOMPARE(text, QString("processor\t: 0\nmodel name\t: Test CPU\n\n6.1.0-test\n\nNot available: nvidia-smi\n"
                               "00:02.0 VGA [0300]\n"));
    }

    // The scripts write to standard error, so a verdict other than unknown depends on probeJava
    // capturing that stream too.
    void javaVerdicts_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("verdict");
        const QString meets = "The configured runtime meets the Java 21 baseline. Individual mods may impose additional requirements.";
        const QString old = "The configured Java runtime is too old for Minecraft 1.21.11.";
        const QString unknown = "Could not establish the configured Java version.";
        QTest::newRow("21 properties dump")
            << QByteArray("printf 'Property settings:\\n    java.version = 21.0.2\\n' >&2") << meets;
        QTest::newRow("25 banner") << QByteArray("echo 'openjdk version \"25\" 2025-09-16' >&2") << meets;
        // In the old numbering the major version follows the "1.", so 1.8.0_402 is Java 8 and
        // below the baseline of 21.
        QTest::newRow("1.8 banner") << QByteArray("echo 'java version \"1.8.0_402\"' >&2") << old;
        QTest::newRow("prints nothing") << QByteArray("true") << unknown;
        // The output is then the "Not available" text, which holds no version and so counts as
        // unknown, not as too old.
        QTest::newRow("missing") << QByteArray() << unknown;
    }
    void javaVerdicts()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, verdict);
        QTemporaryDir dir;
        const QString java = dir.filePath("bin/java");
        if (!script.isEmpty())
            QVERIFY(TestFiles::write(java, "#!/bin/sh\n" + script + "\n", 0755));
        const QString output = probeJava(java);
        QCOMPARE(javaVerdict(output), verdict);
        const QString report = javaHealthText(java, output);
        QVERIFY(report.startsWith(verdict + "\n\nConfigured: " + java + "\n\n"));
        if (script.isEmpty())
            QCOMPARE(output, "Not available: " + java);
    }

    void javaRunsInCleanedEnvironment()
    {
        QTemporaryDir dir;
        const QString java = dir.filePath("java");
        // The form ${NAME-unset} prints "unset" only when the variable is absent; an empty value
        // would give "LD=". The variable must therefore be removed, not just blanked.
        QVERIFY(TestFiles::write(java, "#!/bin/sh\necho \"LD=${LD_LIBRARY_PATH-unset}\"\n", 0755));
        qputenv("LD_LIBRARY_PATH", "/tmp/disturbing");
        const QString output = probeJava(java);
        // Cleared before the comparison, because a failing QCOMPARE returns at once and would
        // leave the variable set for later cases.
        qunsetenv("LD_LIBRARY_PATH");
        QCOMPARE(output, QString("LD=unset\n"));
    }

    void realJdk17IsTooOld()
    {
        const QString java = QStandardPaths::findExecutable("java");
        if (java.isEmpty())
            QSKIP("no java on the search path");
        // Passes the bare name, so this also covers a configured runtime that has to be looked up
        // on PATH.
        const QString output = probeJava("java");
        if (javaMajorVersion(output) != 17)
            QSKIP("the java on the search path is not 17");
        QCOMPARE(javaVerdict(output), QString("The configured Java runtime is too old for Minecraft 1.21.11."));
    }

    // MemAvailable is converted from kB to MiB by dividing by 1024 and dropping the remainder:
    // 12000000 / 1024 = 11718.75 gives 11718. MemTotal in the first row must not be used. The
    // suggestions here are multiples of 256 and stop at 4096.
    void memorySuggestion_data()
    {
        QTest::addColumn<QString>("meminfo");
        QTest::addColumn<qint64>("available");
        QTest::addColumn<qint64>("suggested");
        QTest::addColumn<int>("spinValue");
        QTest::newRow("12 000 000 kB caps at 4096") << "MemTotal: 16000000 kB\nMemAvailable:   12000000 kB\n" << qint64(11718)
                                                    << qint64(4096) << 4096;
        QTest::newRow("1 500 000 kB") << "MemAvailable: 1500000 kB\n" << qint64(1464) << qint64(768) << 768;
        // The suggestion itself may be below 512: 683 MiB available gives 256. The minimum of 512
        // applies to the spin value alone.
        QTest::newRow("700 000 kB keeps the minimum") << "MemAvailable: 700000 kB\n" << qint64(683) << qint64(256) << 512;
        QTest::newRow("exactly 4096 MiB") << "MemAvailable: 4194304 kB\n" << qint64(4096) << qint64(2304) << 2304;
        // Text without a MemAvailable line gives 0 for both figures, while the spin value still
        // starts at 512.
        QTest::newRow("unreadable") << QString() << qint64(0) << qint64(0) << 512;
    }
    void memorySuggestion()
    {
        QFETCH(QString, meminfo);
        QFETCH(qint64, available);
        QFETCH(qint64, suggested);
        QFETCH(int, spinValue);
        QCOMPARE(availableMemoryMiB(meminfo), available);
        QCOMPARE(suggestedMaximumMiB(available), suggested);
        QCOMPARE(qMax<qint64>(suggested, 512), qint64(spinValue));
        QVERIFY(memorySuggestionText(available, suggested)
                    .startsWith(QString("Available system RAM: %1 MiB\nSuggested maximum: %2 MiB\n").arg(available).arg(suggested)));
    }

    // Uses the real proc folder. On Linux a process takes its name from the file it was started
    // from, so copies of sleep named java, javaw and Java differ in name alone. Two processes
    // share the name java, and both must be listed.
    void ramListsJavaProcesses()
    {
        QTemporaryDir dir;
        const QString sleep = QStandardPaths::findExecutable("sleep");
        QVERIFY(!sleep.isEmpty());
        QVERIFY(QFile::copy(sleep, dir.filePath("java")));
        QVERIFY(QFile::copy(sleep, dir.filePath("javaw")));
        QVERIFY(QFile::copy(sleep, dir.filePath("Java")));
        const QStringList names{ "java", "java", "javaw", "Java" };
        std::vector<std::unique_ptr<QProcess>> processes;
        for (const QString& name : names) {
            processes.push_back(std::make_unique<QProcess>());
            processes.back()->start(dir.filePath(name), { "30" });
            QVERIFY(processes.back()->waitForStarted());
        }
        // Taken once, while all four processes are running; the loop below stops them one by one,
        // so a report made inside it would miss the earlier ones.
        const QString report = ramUsageReport();
        for (const auto& process : processes) {
            const QRegularExpression line(QString("^Java PID %1: \\d+ MiB$").arg(process->processId()),
                                          QRegularExpression::MultilineOption);
            // The address difference gives the index of the process, which is also the index of
            // its name. It works because vector elements are contiguous and the loop variable is a
            // reference.
            const bool listed = names[&process - &processes.front()] == "java";
            QVERIFY2(report.contains(line) == listed, qPrintable(report));
            process->kill();
            process->waitForFinished();
        }
        QVERIFY(report.startsWith("Launcher resident RAM: "));
        QVERIFY(report.contains("\n\nMemTotal:"));
    }

    // The dashboard over a proc folder of its own: a sub-folder (or a link
    // to one) named as a process id is listed when the last 128 bytes of its
    // "comm", a regular file, read "java" once trimmed.
    void ramReadsTheProcFolder_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("comm");
        QTest::addColumn<bool>("listed");
        QTest::newRow("java") << "12" << "folder" << QByteArray("java\n") << true;
        QTest::newRow("padded") << "12" << "folder" << QByteArray(" \tjava \n") << true;
        QTest::newRow("another program") << "12" << "folder" << QByteArray("javaw\n") << false;
        QTest::newRow("other case") << "12" << "folder" << QByteArray("Java\n") << false;
        // The last 128 of these 304 bytes are 124 blanks and "java", which trims to a match. In
        // the next row they are blanks alone, so nothing is left to match.
        QTest::newRow("long, java at its end") << "12" << "folder" << QByteArray(300, ' ') + "java" << true;
        QTest::newRow("long, java before the last 128 bytes") << "12" << "folder" << "java" + QByteArray(300, ' ') << false;
        QTest::newRow("link to a folder") << "12" << "link" << QByteArray("java\n") << true;
        QTest::newRow("a file, not a folder") << "12" << "file" << QByteArray() << false;
        // Opening a pipe that has no writer for reading normally blocks, so its type has to be
        // checked first; otherwise the report would hang here.
        QTest::newRow("comm is a pipe") << "12" << "pipe" << QByteArray() << false;
        QTest::newRow("no comm") << "12" << "empty" << QByteArray() << false;
        QTest::newRow("not a number") << "abc" << "folder" << QByteArray("java\n") << false;
        QTest::newRow("negative") << "-12" << "folder" << QByteArray("java\n") << false;
        QTest::newRow("hidden") << ".12" << "folder" << QByteArray("java\n") << false;
    }
    void ramReadsTheProcFolder()
    {
        QFETCH(QString, entry);
        QFETCH(QString, kind);
        QFETCH(QByteArray, comm);
        QFETCH(bool, listed);
        QTemporaryDir proc;
        QVERIFY(TestFiles::write(proc.filePath("meminfo"), "MemTotal:       100 kB\n"));
        // For a link the real folder is called "target", which is no process id, so a listing can
        // come only through the link named 12.
        const QString folder = proc.filePath(kind == "link" ? "target" : entry);
        if (kind == "file") {
            QVERIFY(TestFiles::write(folder, "java\n"));
        } else {
            QVERIFY(QDir().mkpath(folder));
            // Written for each folder, so in rows that are not listed the reason is the name or
            // comm, not a missing memory figure. 3072 kB is the 3 MiB expected below.
            QVERIFY(TestFiles::write(folder + "/status", "Name:\tjava\nVmRSS:\t    3072 kB\n"));
            if (kind == "pipe")
                QCOMPARE(::mkfifo(QFile::encodeName(folder + "/comm").constData(), 0600), 0);
            else if (kind != "empty")
                QVERIFY(TestFiles::write(folder + "/comm", comm));
        }
        if (kind == "link")
            QVERIFY(QFile::link(folder, proc.filePath(entry)));
        const QString report = ramUsageReport(proc.path());
        QCOMPARE(report.contains(QString("\nJava PID %1: 3 MiB\n").arg(entry)), listed);
        QVERIFY(report.endsWith("\n\nMemTotal:       100 kB\n"));
    }

    // Java processes come in the order of their names as text.
    void ramListsJavaByName()
    {
        QTemporaryDir proc;
        // Created in an order other than the expected one. As text, "10" comes before "100" and
        // "9" last; as numbers, 9 would be first.
        for (const QString pid : { "9", "100", "10" }) {
            QVERIFY(TestFiles::write(proc.filePath(pid + "/comm"), "java\n"));
            QVERIFY(TestFiles::write(proc.filePath(pid + "/status"), "VmRSS:\t1048576 kB\n"));
        }
        const QStringList lines = ramUsageReport(proc.path()).split('\n');
        QCOMPARE(lines.mid(1, 3), (QStringList{ "Java PID 10: 1024 MiB", "Java PID 100: 1024 MiB", "Java PID 9: 1024 MiB" }));
    }

    void residentMemory()
    {
        QVERIFY(residentMemoryBytes(QCoreApplication::applicationPid()) > 0);
        // An id that no process can have gives 0 rather than an error.
        QCOMPARE(residentMemoryBytes(-5), qint64(0));
    }
};

QTEST_GUILESS_MAIN(SystemProbesTest)
#include "SystemProbesTest.moc"
