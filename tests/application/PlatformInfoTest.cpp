/*
 * Checks the system queries of PlatformInfo and the desktop calls of DesktopServices without
 * depending on the machine's hardware. Parsers get sample text, either as files written to a
 * temporary folder or as a list of lines, and the graphics card query gets a shell script in place
 * of the real command. Expected warnings are registered before the call that logs them, since Qt
 * Test only matches messages that come later and fails the test when one is missing. Tests that
 * change process-wide state, an environment variable or a URL handler, undo it at their end.
 */
#include "application/DesktopServices.h"
#include "application/PlatformInfo.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace PlatformInfo;

// Receives the addresses that QDesktopServices would pass to the desktop. The handler is called by
// method name through the meta-object system, so open() has to stay a slot that takes one QUrl.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

class PlatformInfoTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writing the same name again replaces the earlier content; the rows of memInfo() rely on
    // this, as they all use "meminfo".
    QString write(const QString& name, const QByteArray& content)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(content);
        return path;
    }

private slots:
    void runtimePlatform_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("arch");
        QTest::addColumn<QString>("key");
        QTest::newRow("linux x86_64") << "linux" << "x86_64" << "linux-x64";
        QTest::newRow("linux i386") << "linux" << "i386" << "linux-x86";
        QTest::newRow("linux arm64") << "linux" << "arm64" << "linux-arm64";
        QTest::newRow("windows x86_64") << "windows" << "x86_64" << "windows-x64";
        QTest::newRow("windows i386") << "windows" << "i386" << "windows-x86";
        QTest::newRow("windows arm64") << "windows" << "arm64" << "windows-arm64";
        // The system called "osx" here is "mac-os" in the runtime keys, and x86_64 and i386 become
        // x64 and x86 on every supported system.
        QTest::newRow("osx arm64") << "osx" << "arm64" << "mac-os-arm64";
        QTest::newRow("osx x86_64") << "osx" << "x86_64" << "mac-os-x64";
        QTest::newRow("osx i386") << "osx" << "i386" << "mac-os-x86";
        QTest::newRow("osx ppc") << "osx" << "ppc" << "mac-os-ppc";
        QTest::newRow("other system") << "haiku" << "x86_64" << "";
        QTest::newRow("case matters") << "Linux" << "x86_64" << "";
    }

    void runtimePlatform()
    {
        QFETCH(QString, system);
        QFETCH(QString, arch);
        QFETCH(QString, key);
        QCOMPARE(javaRuntimePlatform(system, arch), key);
    }

    void suggestedMemory_data()
    {
        QTest::addColumn<quint64>("total");
        QTest::addColumn<int>("suggested");
        QTest::newRow("none") << quint64(0) << 0;
        QTest::newRow("3000") << quint64(3000) << 2000;
        // The suggestion is two thirds of the total, rounded down, up to 4096: 6143 * 2 / 3 is
        // 4095.33 and gives 4095, 6144 gives exactly 4096, and 65536 stays at that cap.
        QTest::newRow("6143") << quint64(6143) << 4095;
        QTest::newRow("6144") << quint64(6144) << 4096;
        QTest::newRow("64 GiB") << quint64(65536) << 4096;
    }

    void suggestedMemory()
    {
        QFETCH(quint64, total);
        QFETCH(int, suggested);
        QCOMPARE(suggestedMaxMemoryMiB(total), suggested);
    }

    void memInfo_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("key");
        QTest::addColumn<quint64>("mib");
        QTest::addColumn<QByteArray>("warning");
        const QByteArray sample = "MemTotal:       16314132 kB\nMemFree:         1234567 kB\nMemAvailable:    8388608 kB\n";
        // The file counts in kB and the result is in whole MiB: 16314132 / 1024 is 15931.77,
        // rounded down to 15931.
        QTest::newRow("total") << sample << "MemTotal" << quint64(15931) << QByteArray();
        QTest::newRow("available") << sample << "MemAvailable" << quint64(8192) << QByteArray();
        QTest::newRow("missing key") << sample << "SwapTotal" << quint64(0)
                                     << QByteArray("Could not read /proc/meminfo: search target not found: \"SwapTotal\"");
        // 4294967296 is 2^32, one more than an unsigned 32-bit number holds, so parsing fails and
        // the result is 0.
        QTest::newRow("over 32 bits") << QByteArray("MemTotal: 4294967296 kB\n") << "MemTotal" << quint64(0)
                                      << QByteArray("Could not read /proc/meminfo: failed to parse string: \"MemTotal: 4294967296 kB\"");
        // One less still fits: 4294967295 / 1024 is just under 4194304 and rounds down to 4194303.
        QTest::newRow("largest 32-bit") << QByteArray("MemTotal: 4294967295 kB\n") << "MemTotal" << quint64(4194303)
                                        << QByteArray();
    }

    void memInfo()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        QFETCH(quint64, mib);
        QFETCH(QByteArray, warning);
        const QString path = write(QStringLiteral("meminfo"), content);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, warning.constData());
        QCOMPARE(readMemInfo(key, path), mib);
    }

    void unreadableMemInfo()
    {
        // A file that can't be opened gives the same warning as a missing key. The text names
        // /proc/meminfo whichever path was read.
        QTest::ignoreMessage(QtWarningMsg, "Could not read /proc/meminfo: search target not found: \"MemTotal\"");
        QCOMPARE(readMemInfo(QStringLiteral("MemTotal"), m_dir.filePath(QStringLiteral("none"))), quint64(0));
    }

    void cpuModel()
    {
        // The first "model name" line wins, and the space at its end is trimmed.
        QCOMPARE(cpuName(write(QStringLiteral("cpuinfo"),
                               "processor\t: 0\nvendor_id\t: Test\nmodel name\t: Fancy CPU @ 3.00GHz \nmodel name\t: Second\n")),
                 QStringLiteral("Fancy CPU @ 3.00GHz"));
        // Without a "model name" line the call warns and falls back to "unknown".
        QTest::ignoreMessage(QtWarningMsg, "Could not get CPU model: /proc/cpuinfo");
        QCOMPARE(cpuName(write(QStringLiteral("cpuinfo-arm"), "processor\t: 0\nBogoMIPS\t: 48.00\n")),
                 QStringLiteral("unknown"));
    }

    void afterColon_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("value");
        QTest::newRow("driver") << "\tKernel driver in use: nvidia" << "nvidia";
        QTest::newRow("no colon") << "xabc def " << "abc def";
        QTest::newRow("colon at end") << "key:" << "";
        // Only the first colon separates the key, so values may contain colons themselves.
        QTest::newRow("second colon kept") << "a: b: c" << "b: c";
    }

    void afterColon()
    {
        QFETCH(QString, line);
        QFETCH(QString, value);
        QCOMPARE(textAfterColon(line), value);
    }

    void gpuLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("gpus");
        // An unindented VGA or 3D controller line starts a card, and the indented lines under it
        // describe it. The name comes from the Subsystem line, not from the controller line. The
        // network controller ends the second card, so its iwlwifi driver must not show up there.
        QTest::newRow("two cards then another device")
            << QStringList{ "00:02.0 VGA compatible controller: Intel Corporation UHD",
                            "\tSubsystem: Lenovo UHD Graphics",
                            "\tKernel driver in use: i915",
                            "\tKernel modules: i915",
                            "01:00.0 3D controller: NVIDIA Corporation TU117M",
                            "\tSubsystem: Lenovo TU117M",
                            "\tKernel driver in use: nvidia",
                            "\tKernel modules: nouveau, nvidia_drm, nvidia",
                            "02:00.0 Network controller: Intel",
                            "\tKernel driver in use: iwlwifi" }
            << QStringList{ "GPU: Lenovo UHD Graphics (driver in use: i915; drivers available: i915)",
                            "GPU: Lenovo TU117M (driver in use: nvidia; drivers available: nouveau, nvidia_drm, nvidia)" };
        // No further device line follows to end this card, so it has to be added when the input
        // runs out. It has no "Kernel modules" line, hence NONE for the available drivers.
        QTest::newRow("card last in output")
            << QStringList{ "00:00.0 Host bridge: X", "00:02.0 VGA compatible controller: Y", "\tSubsystem: Card",
                            "\tKernel driver in use: amdgpu" }
            << QStringList{ "GPU: Card (driver in use: amdgpu; drivers available: NONE)" };
        QTest::newRow("no subsystem repeats the previous name")
            << QStringList{ "00:02.0 VGA compatible controller: Y", "\tSubsystem: First",
                            "00:03.0 VGA compatible controller: Z" }
            << QStringList{ "GPU: First (driver in use: NONE; drivers available: NONE)",
                            "GPU: First (driver in use: NONE; drivers available: NONE)" };
        QTest::newRow("indented lines of other devices are ignored")
            << QStringList{ "02:00.0 Network controller: Intel", "\tSubsystem: Wifi" } << QStringList{};
    }

    void gpuLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, gpus);
        // Goes straight to the line parser, so no process is started; gpuCommand() covers the way
        // through a real command.
        QCOMPARE(gpuNamesFromLinesForTests(lines), gpus);
    }

    void gpuCommand()
    {
        // The doubled backslashes leave \n and \t in the script for the shell's printf to expand.
        // Running it through sh means the file needs no execute permission.
        const QString script = write(QStringLiteral("lspci.sh"),
                                     "printf '00:02.0 VGA compatible controller: X\\n\\tSubsystem: Card\\n'\n");
        QCOMPARE(gpuNames(QStringLiteral("sh ") + script),
                 QStringList{ "GPU: Card (driver in use: NONE; drivers available: NONE)" });

        // A shell reports an unknown command with exit code 127. The warning shows the raw wait
        // status, which holds the exit code in its second byte: 127 * 256 = 32512.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Command '.*' exited with code 32512$"));
        QCOMPARE(gpuNames(QStringLiteral("quorvale-no-such-command-xyz -k 2>/dev/null")),
                 QStringList{ "GPU discovery failed: could not read from lspci" });
    }

    void snap()
    {
        // The tests share one process, so the variable is put back at the end, and only if it was
        // set before.
        const QByteArray saved = qgetenv("SNAP");
        const bool wasSet = qEnvironmentVariableIsSet("SNAP");
        qputenv("SNAP", QByteArray(""));
        QVERIFY(isSnap());
        qunsetenv("SNAP");
        QVERIFY(!isSnap());
        if (wasSet)
            qputenv("SNAP", saved);
    }

    void openPathCreatesFolder()
    {
        UrlCatcher catcher;
        // The handler covers the file scheme for the whole process, so no file manager opens
        // during the test. It is unset before the catcher goes out of scope.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        // None of the three levels exists yet, so the parent folders must be created as well.
        const QString folder = m_dir.filePath(QStringLiteral("a/b/c"));
        QVERIFY(DesktopServices::openPath(folder, true));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(catcher.urls, QList<QUrl>{ QUrl::fromLocalFile(folder) });

        const QString missing = m_dir.filePath(QStringLiteral("not/made"));
        // The call still succeeds for a missing folder, because the handler accepts any address;
        // the flag only decides whether the folder is created.
        QVERIFY(DesktopServices::openPath(missing, false));
        QVERIFY(!QFileInfo::exists(missing));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }

    void runMissingProgram()
    {
        QVERIFY(!DesktopServices::runProgram(m_dir.filePath(QStringLiteral("no-such-program")), {}));
        // Starts at 0, so a positive value afterwards proves that runProgram() filled it in.
        qint64 pid = 0;
        QVERIFY(DesktopServices::runProgram(QStringLiteral("/bin/true"), {}, m_dir.path(), &pid));
        QVERIFY(pid > 0);
    }
};

// QDesktopServices is part of Qt GUI, so this test runs with a GUI application object instead of
// the plain one of QTEST_GUILESS_MAIN.
QTEST_MAIN(PlatformInfoTest)
#include "PlatformInfoTest.moc"
