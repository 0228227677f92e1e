/*
 * Runs JavaChecker on small shell scripts that take the place of a Java program and compares its
 * report with what each script printed, how it exited or how it was stopped. Most of the work goes
 * through fake(), which writes a script, and check(), which runs a checker to its end and returns
 * a Run; tests that stop a checker early drive it themselves. initTestCase has to come first,
 * since it installs the environment that names the folder of a dummy probe jar. Two tests lay
 * their own environment over that one for their own scope, and one of them runs the machine's real
 * Java.
 */
#include "FakeJava.h"
#include "FakeJavaEnvironment.h"
#include "TestFiles.h"

#include "javainstall/JavaChecker.h"

#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cerrno>

using Validity = JavaChecker::Result::Validity;
// Lets the enum travel as a test data column, which QTest stores and fetches by metatype.
Q_DECLARE_METATYPE(Validity)

namespace {
// What one check left behind. The count of reports tells a missing or doubled checkFinished from a
// single one. succeeded is the outcome of the task, which is separate from the verdict: checking a
// broken Java still succeeds as a task.
struct Run {
    JavaChecker::Result result;
    int reports = 0;
    bool succeeded = false;
};
}  // namespace

class JavaCheckerTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared before m_scoped, which holds its address. Members are destroyed in reverse order,
    // so the scope ends while the environment still exists.
    FakeJavaEnvironment m_env;
    std::unique_ptr<JavaEnvironment::Scoped> m_scoped;

    // Returns the path of the written script, or an empty string when writing fails. The folder is
    // shared by all tests of the class, so a name used twice means the later script replaces the
    // earlier one.
    QString fake(const QString& name, const QByteArray& content)
    {
        const QString path = m_dir.filePath(name);
        if (!FakeJava::write(path, content))
            return {};
        return path;
    }

    Run check(JavaChecker& checker)
    {
        Run run;
        // The lambda writes into a local variable, so the checker must not report again once this
        // method has returned.
        connect(&checker, &JavaChecker::checkFinished, this, [&run](const JavaChecker::Result& result) {
            run.result = result;
            ++run.reports;
        });
        // Created before start(), so that an end reached inside start() is counted as well.
        QSignalSpy finished(&checker, &Task::finished);
        checker.start();
        // Waiting after the signal has already come would use up the full 20 seconds, because
        // wait() looks only for a new one.
        if (finished.isEmpty())
            finished.wait(20000);
        // Delivers what is still queued, so that a late second report shows up in the count.
        QCoreApplication::processEvents();
        run.succeeded = checker.wasSuccessful();
        return run;
    }

    // The last constructor argument, 7, is the id that fakes() expects back in the result. A
    // memory value of 0 leaves its option off the command line.
    Run check(const QString& path, const QString& args = {}, int minMem = 0, int maxMem = 0, int permGen = 0)
    {
        JavaChecker checker(path, args, minMem, maxMem, permGen, 7);
        return check(checker);
    }

private slots:
    // QtTest calls this once before the first test. The jar can hold plain text because the
    // scripts only receive its path as an argument and do not open it.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString jars = m_dir.filePath(QStringLiteral("jars"));
        QVERIFY(TestFiles::write(jars + "/RuntimeProbe.jar", "not a real jar"));
        m_env.jars = { jars };
        m_scoped = std::make_unique<JavaEnvironment::Scoped>(&m_env);
    }

    // The rows fix how a verdict is reached: exit code 0 with os.arch, java.version and
    // java.vendor all present is Valid, exit code 0 with a key missing is InvalidData, and another
    // exit code or a signal is Failed whatever was printed. The version stays empty unless the
    // result is Valid.
    void fakes_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<Validity>("validity");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("errorLog");

        QTest::newRow("valid") << FakeJava::valid() << Validity::Valid << "17.0.8" << "";
        QTest::newRow("garbage") << FakeJava::script("echo 'no properties here'") << Validity::InvalidData << ""
                                 << "";
        // java.vendor is missing, so the version 17 that was printed is not reported either.
        QTest::newRow("two keys only") << FakeJava::script("printf 'os.arch=amd64\\njava.version=17\\n'")
                                       << Validity::InvalidData << "" << "";
        QTest::newRow("exit 1") << FakeJava::script("echo 'Error: broken runtime' >&2; exit 1") << Validity::Failed
                                << "" << "Error: broken runtime\n";
        QTest::newRow("valid output, exit 2") << FakeJava::script("printf 'os.arch=amd64\\njava.version=17\\njava.vendor=x\\n'; exit 2")
                                              << Validity::Failed << "" << "";
        // $$ is the shell's own process id, so the script ends by a signal instead of an exit
        // code. What it wrote before that must still reach the error log.
        QTest::newRow("crash") << FakeJava::script("echo dying >&2; kill -SEGV $$") << Validity::Failed << ""
                               << "dying\n";
        // Lines end in a carriage return and a line feed here; the carriage return must not stay
        // attached to the version.
        QTest::newRow("carriage returns") << FakeJava::script("printf 'os.arch=amd64\\r\\njava.version=11.0.20.1\\r\\njava.vendor=V\\r\\n'")
                                          << Validity::Valid << "11.0.20.1" << "";
    }

    void fakes()
    {
        QFETCH(QByteArray, script);
        QFETCH(Validity, validity);
        QFETCH(QString, version);
        QFETCH(QString, errorLog);

        // The row's name becomes the file name with its spaces replaced, so "exit 1" is written as
        // exit_1.
        const QString path = fake(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'), script);
        QVERIFY(!path.isEmpty());
        const Run run = check(path);
        QCOMPARE(run.reports, 1);
        QVERIFY(run.succeeded);
        QCOMPARE(run.result.validity, validity);
        QCOMPARE(run.result.path, path);
        QCOMPARE(run.result.id, 7);
        QCOMPARE(run.result.javaVersion.toString(), version);
        QCOMPARE(run.result.errorLog, errorLog);
        if (validity == Validity::Valid)
            QVERIFY(run.result.is64bit);
    }

    // architecture is the width worked out from os.arch, while realArchitecture keeps the printed
    // text: aarch64 gives "64" and "aarch64". The output log holds all that the script printed,
    // with its final line break.
    void validResultFields()
    {
        const Run run = check(fake("java-valid", FakeJava::valid("21.0.2", "aarch64", "Eclipse Adoptium")));
        QCOMPARE(run.result.validity, Validity::Valid);
        QCOMPARE(run.result.javaVersion.major(), 21);
        QCOMPARE(run.result.javaVendor, QStringLiteral("Eclipse Adoptium"));
        QCOMPARE(run.result.realArchitecture, QStringLiteral("aarch64"));
        QCOMPARE(run.result.architecture, QStringLiteral("64"));
        QCOMPARE(run.result.outLog,
                 QStringLiteral("os.arch=aarch64\njava.version=21.0.2\njava.vendor=Eclipse Adoptium\n"));
    }

    void architecture_data()
    {
        QTest::addColumn<QString>("osArch");
        QTest::addColumn<QString>("expected");
        for (const char* wide : { "x86_64", "amd64", "aarch64", "arm64", "riscv64", "ppc64le", "ppc64" })
            QTest::newRow(wide) << wide << "64";
        // A name outside the list above gives 32, and case counts: amd64 yields 64 but AMD64
        // yields 32.
        for (const char* narrow : { "x86", "i386", "i686", "arm", "AMD64", "s390x" })
            QTest::newRow(narrow) << narrow << "32";
    }

    void architecture()
    {
        QFETCH(QString, osArch);
        QFETCH(QString, expected);
        // One script serves all rows by reading the architecture from its environment, which works
        // only as long as the checker passes this variable on.
        qputenv("FAKE_JAVA_ARCH", osArch.toUtf8());
        const Run run = check(fake("java-arch", FakeJava::script(
            "printf 'os.arch=%s\\njava.version=17\\njava.vendor=V\\n' \"$FAKE_JAVA_ARCH\"")));
        // Done before the comparisons, because a failing QCOMPARE returns at once and would leave
        // the variable set for later tests.
        qunsetenv("FAKE_JAVA_ARCH");
        QCOMPARE(run.result.validity, Validity::Valid);
        QCOMPARE(run.result.realArchitecture, osArch);
        QCOMPARE(run.result.architecture, expected);
        QCOMPARE(run.result.is64bit, expected == QLatin1String("64"));
    }

    // Fixes the order: extra arguments, -Xms, -Xmx, -XX:PermSize, then -jar. A zero drops its
    // option, so 0, 1024, 0 gives just -Xmx1024m. The jar's path is added to the expectation in
    // argumentOrder().
    void argumentOrder_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<int>("minMem");
        QTest::addColumn<int>("maxMem");
        QTest::addColumn<int>("permGen");
        QTest::addColumn<QStringList>("expected");
        const QString jar = QStringLiteral("-jar");
        QTest::newRow("nothing") << "" << 0 << 0 << 0 << QStringList{ jar };
        QTest::newRow("memory") << "" << 512 << 2048 << 128
                                << QStringList{ "-Xms512m", "-Xmx2048m", "-XX:PermSize=128m", jar };
        QTest::newRow("extra arguments first") << "-Dfoo=bar -XX:+UseG1GC" << 0 << 1024 << 0
                                               << QStringList{ "-Dfoo=bar", "-XX:+UseG1GC", "-Xmx1024m", jar };
        // Quotes group words as on a command line, so "-Da=b c" arrives as one argument without
        // them. The dollar forms must arrive as plain text, since no shell may expand them.
        QTest::newRow("quoted, no shell") << R"x("-Da=b c" "$(touch pwned)" $HOME)x" << 0 << 0 << 0
                                          << QStringList{ "-Da=b c", "$(touch pwned)", "$HOME", jar };
    }

    void argumentOrder()
    {
        QFETCH(QString, args);
        QFETCH(int, minMem);
        QFETCH(int, maxMem);
        QFETCH(int, permGen);
        QFETCH(QStringList, expected);
        // Prints every argument on a line of its own before the three properties; the extra lines
        // must not disturb the reading of the properties.
        const QString path = fake("java-echo", FakeJava::script(
            "for a in \"$@\"; do printf 'arg:%s\\n' \"$a\"; done; "
            "printf 'os.arch=amd64\\njava.version=17\\njava.vendor=V\\n'"));
        const Run run = check(path, args, minMem, maxMem, permGen);
        QCOMPARE(run.result.validity, Validity::Valid);
        QStringList seen;
        // Cutting 4 characters removes the "arg:" mark; the property lines have no such mark and
        // are skipped.
        for (const QString& line : run.result.outLog.split('\n'))
            if (line.startsWith(QLatin1String("arg:")))
                seen << line.mid(4);
        expected << QFileInfo(m_dir.filePath("jars/RuntimeProbe.jar")).absoluteFilePath();
        QCOMPARE(seen, expected);
        // Had a shell expanded the argument, touch would have created this file.
        QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("pwned"))));
    }

    // Launcher variables must not reach the process, while others must. The form with :-none
    // prints "none" for an unset variable. The script prints no Java properties, so only the log
    // is compared and not the verdict.
    void environmentIsCleaned()
    {
        qputenv("QUORVALELAUNCHER_SECRET_THING", "1");
        qputenv("FAKE_JAVA_KEPT", "yes");
        const Run run = check(fake("java-env", FakeJava::script(
            "printf 'leak=%s kept=%s\\n' \"${QUORVALELAUNCHER_SECRET_THING:-none}\" \"$FAKE_JAVA_KEPT\"")));
        qunsetenv("QUORVALELAUNCHER_SECRET_THING");
        qunsetenv("FAKE_JAVA_KEPT");
        QCOMPARE(run.result.outLog, QStringLiteral("leak=none kept=yes\n"));
    }

    void notRunnable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not executable") << "file";
        QTest::newRow("folder named java") << "folder";
        QTest::newRow("missing") << "missing";
    }

    void notRunnable()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("java"));
        // The third kind, "missing", creates nothing, so the path names no file. Mode 0644 leaves
        // an otherwise valid script without its execute bit.
        if (kind == QLatin1String("file"))
            QVERIFY(TestFiles::write(path, FakeJava::valid(), 0644));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        const Run run = check(path);
        QCOMPARE(run.reports, 1);
        QCOMPARE(run.result.validity, Validity::Failed);
        // None of these programs can start and write a message, so the text has to come from the
        // checker.
        QVERIFY(!run.result.errorLog.isEmpty());
    }

    void timeoutKillsTheProcess()
    {
        const QString pidFile = m_dir.filePath(QStringLiteral("sleeper.pid"));
        // exec replaces the shell by sleep under the same process id, so the id written by echo is
        // that of the process to be killed. Without it sleep would be a child of the shell and
        // could outlive it.
        JavaChecker checker(fake("java-sleep", FakeJava::script("echo $$ > '" + pidFile.toUtf8() + "'; exec sleep 60")),
                            {});
        checker.setTimeoutMsForTests(300);
        const Run run = check(checker);
        QCOMPARE(run.reports, 1);
        QCOMPARE(run.result.validity, Validity::Failed);
        const pid_t pid = TestFiles::read(pidFile).trimmed().toInt();
        // Text that is no number reads as 0, and kill() with 0 would address the test's own
        // process group.
        QVERIFY(pid > 0);
        // Killed at once and reaped from the event loop, not waited for.
        QTRY_VERIFY(::kill(pid, 0) == -1 && errno == ESRCH);
    }

    // Both streams send 3,000,000 bytes and each is cut to the limit by itself. The properties
    // come first and so lie in the kept part. The checker has to keep draining after the limit, or
    // the script would block on a full pipe and never exit.
    void floodIsCapped()
    {
        const Run run = check(fake("java-flood", FakeJava::script(
            "printf 'os.arch=amd64\\njava.version=17\\njava.vendor=V\\n'; "
            "head -c 3000000 /dev/zero | tr '\\0' 'a'; head -c 3000000 /dev/zero | tr '\\0' 'b' >&2")));
        QCOMPARE(run.result.validity, Validity::Valid);
        QCOMPARE(run.result.outLog.size(), JavaChecker::maxCapturedBytes);
        QCOMPARE(run.result.errorLog.size(), JavaChecker::maxCapturedBytes);
    }

    void destroyingARunningCheckerKillsItsProcess()
    {
        const QString pidFile = m_dir.filePath(QStringLiteral("destroyed.pid"));
        auto* checker = new JavaChecker(
            fake("java-hang", FakeJava::script("echo $$ > '" + pidFile.toUtf8() + "'; exec sleep 60")), {});
        int reports = 0;
        connect(checker, &JavaChecker::checkFinished, this, [&reports] { ++reports; });
        checker->start();
        // Waits for the id to be written, so that the process is surely running when its checker
        // is deleted.
        QTRY_VERIFY(TestFiles::read(pidFile, {}).trimmed().toInt() > 0);
        const pid_t pid = TestFiles::read(pidFile).trimmed().toInt();
        delete checker;
        // ESRCH means the process is gone altogether: one that was killed but not yet reaped would
        // still be found by kill().
        QTRY_VERIFY(::kill(pid, 0) == -1 && errno == ESRCH);
        QCOMPARE(reports, 0);
    }

    void abortEndsOnceAsAborted()
    {
        JavaChecker checker(fake("java-abort", FakeJava::script("exec sleep 60")), {});
        QSignalSpy reports(&checker, &JavaChecker::checkFinished);
        QSignalSpy aborted(&checker, &Task::aborted);
        checker.start();
        QVERIFY(checker.abort());
        // wait() needs a signal that comes after it is called, so abort() must only begin the end
        // and aborted must follow from the event loop.
        QVERIFY(aborted.wait(5000));
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().first().value<JavaChecker::Result>().validity, Validity::Failed);
    }

    // The script itself is valid, so the failure can only come from the jar. It arrives as an
    // ordinary report with a message, not as a missing report.
    void missingProbeJar()
    {
        FakeJavaEnvironment noJars;
        JavaEnvironment::Scoped scoped(&noJars);
        const Run run = check(fake("java-nojar", FakeJava::valid()));
        QCOMPARE(run.reports, 1);
        QCOMPARE(run.result.validity, Validity::Failed);
        QCOMPARE(run.result.errorLog,
                 QStringLiteral("Java checker library could not be found. Please check your installation."));
    }

    void realProbe()
    {
        const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
        const QString jarDir = QStringLiteral(QUORVALE_PROBE_JAR_DIR);
        if (java.isEmpty() || !QFileInfo::exists(jarDir + "/RuntimeProbe.jar"))
            QSKIP("needs a JDK and the built probe jar");
        FakeJavaEnvironment real;
        real.jars = { jarDir };
        JavaEnvironment::Scoped scoped(&real);
        const Run run = check(java, {}, 0, 256, 0);
        QCOMPARE(run.result.validity, Validity::Valid);
        QVERIFY(run.result.javaVersion.isParsed());
        // The old numbering 1.8 counts as major version 8, so the bound holds for both styles.
        QVERIFY(run.result.javaVersion.major() >= 8);
        QVERIFY(!run.result.javaVendor.isEmpty());
        QVERIFY(!run.result.realArchitecture.isEmpty());
    }
};

QTEST_GUILESS_MAIN(JavaCheckerTest)
#include "JavaCheckerTest.moc"
