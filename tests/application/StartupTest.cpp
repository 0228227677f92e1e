#include "support/ProgramEnvironment.h"
#include "support/TestFiles.h"

// Drives the real program: command line, data folder, log header and
// rotation, the live check, the settings corrections and the hand-over to a
// running copy. Each started copy is killed at the end of its test.
#include "application/ApplicationId.h"
#include "buildconfig/BuildConfig.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString launcherBinary = QStringLiteral(QUORVALE_LAUNCHER_BINARY);

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    std::vector<std::unique_ptr<QProcess>> m_running;
    QHash<QProcess*, QByteArray> m_errorOutput;

    QProcessEnvironment environment() const
    {
        // Nothing at start-up may reach the internet.
        QProcessEnvironment env = ProgramEnvironment::make(m_home.path());
        // Killed copies never reach the leak check; finished ones must pass it.
        return env;
    }

    QProcess* start(const QStringList& args, const QProcessEnvironment& env, const QString& workDir = {},
                    const QString& program = launcherBinary)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        if (!workDir.isEmpty())
            process->setWorkingDirectory(workDir);
        process->start(program, args);
        process->waitForStarted();
        m_running.push_back(std::move(process));
        return m_running.back().get();
    }

    struct Finished {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    Finished runToEnd(const QStringList& args, const QProcessEnvironment& env)
    {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(launcherBinary, args);
        Finished result;
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

    static bool logHas(const QString& dataDir, const QString& text)
    {
        return QString::fromUtf8(TestFiles::read(QDir(dataDir).filePath("logs/QuorvaleLauncher-0.log"), {})).contains(text);
    }

    // The last line start-up writes before it settles into the event loop;
    // a setup wizard waiting for an answer would hold it back.
    static bool startedUp(const QString& dataDir) { return logHas(dataDir, "<> First-run check passed."); }

    // The same for one copy, read from its standard error (every log line
    // goes there too): a log file an earlier copy left in the folder never counts.
    bool startedUp(QProcess* process)
    {
        QByteArray& output = m_errorOutput[process];
        output += process->readAllStandardError();
        return output.contains("<> First-run check passed.");
    }

    void stop(QProcess* process)
    {
        process->kill();
        process->waitForFinished();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFileInfo(launcherBinary).isExecutable());
        QVERIFY(ProgramEnvironment::prepare(m_home.path()));
    }

    void cleanup()
    {
        for (auto& process : m_running)
            stop(process.get());
        m_running.clear();
        m_errorOutput.clear();
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stderrText");
        QTest::addColumn<QString>("stdoutText");
        const QString combination = "--server, --profile and --offline can only be used in combination with --launch!";
        QTest::newRow("server without launch") << QStringList{ "--server", "mc.example:25565" } << 1 << combination << QString();
        QTest::newRow("world without launch") << QStringList{ "-w", "My World" } << 1 << combination << QString();
        QTest::newRow("profile without launch") << QStringList{ "--profile", "Steve" } << 1 << combination << QString();
        QTest::newRow("offline without launch") << QStringList{ "--offline", "Alex" } << 1 << combination << QString();
        QTest::newRow("unknown option") << QStringList{ "--bogus" } << 1 << "Unknown option 'bogus'" << QString();
        QTest::newRow("missing value") << QStringList{ "--launch" } << 1 << "Missing value after '--launch'" << QString();
        QTest::newRow("help") << QStringList{ "--help" } << 0 << QString() << "--show-window";
        QTest::newRow("version") << QStringList{ "--version" } << 0 << QString() << BuildConfig.printableVersionString();
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, stderrText);
        QFETCH(QString, stdoutText);
        QTemporaryDir dir;
        const QString data = dir.filePath("data");
        const Finished result = runToEnd(QStringList{ "--dir", data } + args, environment());
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(QString::fromLocal8Bit(result.err).contains(stderrText), result.err.constData());
        QVERIFY2(QString::fromLocal8Bit(result.out).contains(stdoutText), result.out.constData());
        // A refused start touches no data folder.
        QVERIFY(!QFileInfo::exists(data));
    }

    void dataFolderPrecedence_data()
    {
        QTest::addColumn<bool>("withDir");
        QTest::addColumn<bool>("withEnvironment");
        QTest::addColumn<QString>("adjustedBy");
        QTest::newRow("--dir beats the environment") << true << true << "Command line";
        QTest::newRow("environment") << false << true << "System environment";
        QTest::newRow("per-user default") << false << false << "Persistent data path";
    }
    void dataFolderPrecedence()
    {
        QFETCH(bool, withDir);
        QFETCH(bool, withEnvironment);
        QFETCH(QString, adjustedBy);
        QTemporaryDir dir;
        QProcessEnvironment env = environment();
        QString expected = m_home.filePath("share/QuorvaleLauncher");
        if (withEnvironment) {
            env.insert("QUORVALELAUNCHER_DATA_DIR", dir.filePath("from-env"));
            expected = dir.filePath("from-env");
        }
        QStringList args;
        if (withDir) {
            args << "--dir" << dir.filePath("from-cli");
            expected = dir.filePath("from-cli");
        }
        QVERIFY(ProgramEnvironment::seedSettings(expected));
        start(args, env);
        QTRY_VERIFY_WITH_TIMEOUT(startedUp(expected), 120000);
        QVERIFY(logHas(expected, QString("Adjusted by                : \"%1\"").arg(adjustedBy)));
        QVERIFY(logHas(expected, QString("Work dir after adjustment  : \"%1\"").arg(expected)));
        if (withDir && withEnvironment)
            QVERIFY(!QFileInfo::exists(dir.filePath("from-env")));
        if (!withDir && !withEnvironment)
            QDir(expected).removeRecursively();
    }

    // The application root is the parent of the program's folder, so these
    // run a hard link of the program placed in a folder of the test's own.
    void portableFolders_data()
    {
        QTest::addColumn<bool>("userData");
        QTest::addColumn<bool>("portableTxt");
        QTest::addColumn<bool>("withEnvironment");
        QTest::addColumn<QString>("expectedRelative");
        QTest::addColumn<QString>("adjustedBy");
        QTest::newRow("UserData beats portable.txt") << true << true << false << "UserData" << "Portable user data path";
        QTest::newRow("portable.txt") << false << true << false << "." << "Portable data path";
        QTest::newRow("environment beats UserData") << true << false << true << "env" << "System environment";
    }
    void portableFolders()
    {
        QFETCH(bool, userData);
        QFETCH(bool, portableTxt);
        QFETCH(bool, withEnvironment);
        QFETCH(QString, expectedRelative);
        QFETCH(QString, adjustedBy);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkdir("bin"));
        const QString program = root.filePath("bin/quorvale-launcher");
        if (::link(QFile::encodeName(launcherBinary).constData(), QFile::encodeName(program).constData()) != 0)
            QVERIFY(QFile::copy(launcherBinary, program));
        if (userData)
            QVERIFY(QDir(root.path()).mkdir("UserData"));
        if (portableTxt)
            QVERIFY(TestFiles::write(root.filePath("portable.txt"), ""));
        QProcessEnvironment env = environment();
        if (withEnvironment)
            env.insert("QUORVALELAUNCHER_DATA_DIR", root.filePath("env"));
        const QString expected = QDir::cleanPath(root.filePath(expectedRelative));
        QVERIFY(ProgramEnvironment::seedSettings(expected));

        start({}, env, {}, program);
        QTRY_VERIFY_WITH_TIMEOUT(startedUp(expected), 120000);
        QVERIFY(logHas(expected, QString("Adjusted by                : \"%1\"").arg(adjustedBy)));
        QVERIFY(logHas(expected, QString("Application root path      : \"%1\"").arg(root.path())));
    }

    void headerBlock()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath("data");
        QVERIFY(ProgramEnvironment::seedSettings(data));
        start({ "--dir", data, "--launch", "no-such-instance", "--server", "mc.example", "--world", "Home" }, environment(), dir.path());
        QTRY_VERIFY_WITH_TIMEOUT(startedUp(data), 120000);
        const QString log = QString::fromUtf8(TestFiles::read(QDir(data).filePath("logs/QuorvaleLauncher-0.log"), {}));

        const QStringList labels = { "Version                    :", "Platform                   :", "Git commit                 :",
                                     "Git refspec                :", "Compiled for               :", "Compiled by                :",
                                     "Build Artifact             :", "Updates Enabled            :", "Work dir before adjustment :",
                                     "Work dir after adjustment  :", "Adjusted by                :", "Binary path                :",
                                     "Application root path      :", "ID of instance to launch   :", "Address of server to join  :" };
        qsizetype at = log.indexOf(BuildConfig.displayName + ", ");
        QVERIFY(at >= 0);
        QVERIFY(log.indexOf("<> Log initialized.") < at);
        for (const QString& label : labels) {
            QCOMPARE(label.size(), 28);
            const qsizetype next = log.indexOf(" " + label + " ", at);
            QVERIFY2(next > at, qPrintable(label));
            at = next;
        }
        QVERIFY(at < log.indexOf("<> Paths set."));
        QVERIFY(log.contains(QString("Version                    : \"%1\"").arg(BuildConfig.printableVersionString())));
        QVERIFY(log.contains("Updates Enabled            : No ("));
        QVERIFY(log.contains(QString("Work dir before adjustment : \"%1\"").arg(dir.path())));
        QVERIFY(log.contains("ID of instance to launch   : \"no-such-instance\""));
        QVERIFY(log.contains("Address of server to join  : \"mc.example\""));
        // The server wins over the world.
        QVERIFY(!log.contains("Name of the world to join"));
        QVERIFY(!log.contains(BuildConfig.legalNotice.section('\n', 1, 1) + "\n"));
    }

    void rotationAcrossRuns()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath("data");
        QVERIFY(TestFiles::write(QDir(data).filePath("QuorvaleLauncher-1.log"), "left in the data folder\n"));
        QVERIFY(ProgramEnvironment::seedSettings(data));
        for (int run = 0; run < 2; ++run) {
            QProcess* process = start({ "--dir", data }, environment());
            // Waited for on this copy's own output: the first run's log still
            // holds the same line while the second one starts, so a look at
            // the files could stop the second copy in the middle of its
            // rotation (or keep waiting on a file it already moved).
            QTRY_VERIFY_WITH_TIMEOUT(startedUp(process), 120000);
            stop(process);
        }
        const QDir logs(QDir(data).filePath("logs"));
        QCOMPARE(logs.entryList(QDir::Files), (QStringList{ "QuorvaleLauncher-0.log", "QuorvaleLauncher-1.log", "QuorvaleLauncher-3.log" }));
        QVERIFY(TestFiles::read(logs.filePath("QuorvaleLauncher-1.log"), {}).contains("<> Paths set."));
        QCOMPARE(TestFiles::read(logs.filePath("QuorvaleLauncher-3.log"), {}), "left in the data folder\n");
        QVERIFY(!QFileInfo::exists(QDir(data).filePath("QuorvaleLauncher-1.log")));
    }

    void aliveWritesTheId()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath("data");
        QVERIFY(ProgramEnvironment::seedSettings(data));
        start({ "--dir", data, "--alive" }, environment());
        QTRY_VERIFY_WITH_TIMEOUT(startedUp(data), 120000);
        const QString id = ApplicationId::forDataFolder(QDir(data).canonicalPath(), BuildConfig.printableVersionString()).toString();
        QVERIFY(QRegularExpression("^zq[0-9a-f]{12}$").match(id).hasMatch());
        QCOMPARE(TestFiles::read(QDir(data).filePath("live.check"), {}), id.toUtf8());
    }

    void settingsCorrectionsAndSecrets()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath("data");
        const QString cfg = QDir(data).filePath("quorvale-launcher.cfg");
        QVERIFY(TestFiles::write(cfg,
                                 "PastebinURL=https://paste.mine.example\n"
                                 "PastebinType=2\n"
                                 "MetaURLOverride=ftp://meta.example/\n"
                                 "ResourceURL=https://resources.example/\n"
                                 "LegacyFMLLibsURLOverride=not a url at all\n"
                                 "ProxyPort=70000\n"
                                 "ProxyPassword=hunter2-proxy\n"
                                 "ModrinthToken=mrp_secret_token\n"
                                 "FlameKeyOverride=flame-secret-key\n"));
        QVERIFY(ProgramEnvironment::seedSettings(data));
        QFile::setPermissions(cfg, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther | QFileDevice::ReadGroup);

        start({ "--dir", data }, environment());
        QTRY_VERIFY_WITH_TIMEOUT(startedUp(data), 120000);

        QSettings stored(cfg, QSettings::IniFormat);
        QCOMPARE(stored.value("PastebinType").toInt(), 0);
        QCOMPARE(stored.value("PastebinCustomAPIBase").toString(), "https://paste.mine.example");
        QVERIFY(stored.value("PastebinURL").toString().isEmpty());
        QVERIFY(stored.value("MetaURLOverride").toString().isEmpty());
        QVERIFY(stored.value("LegacyFMLLibsURLOverride").toString().isEmpty());
        QVERIFY(stored.value("ProxyPort", 8080).toInt() == 8080);
        QCOMPARE(QFileInfo(cfg).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup | QFileDevice::WriteOther |
                                                 QFileDevice::WriteGroup),
                 QFileDevice::Permissions());

        const QByteArray log = TestFiles::read(QDir(data).filePath("logs/QuorvaleLauncher-0.log"), {});
        for (const char* secret : { "hunter2-proxy", "mrp_secret_token", "flame-secret-key" })
            QVERIFY2(!log.contains(secret), secret);
    }

    void launchRequests_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stderrText");
        QTest::newRow("profile naming no account")
            << QStringList{ "--launch", "inst1", "--profile", "Nobody" } << 1 << "The profile \"Nobody\" does not belong to any account";
        QTest::newRow("profile with a server too")
            << QStringList{ "--launch", "inst1", "--server", "mc.example", "--profile", "Nobody" } << 1 << "does not belong to any account";
        // Without a screen the main window shown instead would run unseen for good.
        QTest::newRow("unknown instance, no screen")
            << QStringList{ "--launch", "other", "--profile", "Nobody" } << 1
            << "There is no instance with the id \"other\"; nothing was launched.";
        QTest::newRow("unknown instance with a window asked for, no screen")
            << QStringList{ "--launch", "other", "--show-window" } << 1 << "There is no instance with the id \"other\"";
    }
    void launchRequests()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, stderrText);
        QTemporaryDir dir;
        const QString data = dir.filePath("data");
        QVERIFY(TestFiles::write(QDir(data).filePath("instances/inst1/instance.cfg"), "name=Test\n"));
        QVERIFY(ProgramEnvironment::seedSettings(data));
        const Finished result = runToEnd(QStringList{ "--dir", data } + args, environment());
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(QString::fromLocal8Bit(result.err).contains(stderrText), result.err.constData());
    }

    // A data folder the program cannot use ends the start at once without a
    // screen, saying why on standard error, instead of waiting on a box
    // nobody can see.
    void unusableDataFolder_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("stderrText");
        QTest::newRow("not writable") << "read-only" << "The launcher couldn't create a log file";
        QTest::newRow("cannot be made") << "parent read-only" << "The launcher data folder could not be created.";
        QTest::newRow("cannot be entered") << "not searchable" << "The launcher data folder could not be opened.";
    }
    void unusableDataFolder()
    {
        QFETCH(QString, problem);
        QFETCH(QString, stderrText);
        if (::geteuid() == 0)
            QSKIP("Permissions do not hold for root");
        QTemporaryDir dir;
        const QString parent = dir.filePath("parent");
        const QString data = parent + "/data";
        QVERIFY(QDir().mkpath(data));
        const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
        if (problem == "read-only")
            QVERIFY(QFile::setPermissions(data, readOnly));
        else if (problem == "not searchable")
            QVERIFY(QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        else
            QVERIFY(QDir(data).removeRecursively() && QFile::setPermissions(parent, readOnly));
        const Finished result = runToEnd({ "--dir", data }, environment());
        QFile::setPermissions(parent, readOnly | QFileDevice::WriteOwner);
        QFile::setPermissions(data, readOnly | QFileDevice::WriteOwner);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(QString::fromLocal8Bit(result.err).contains(stderrText), result.err.constData());
        QVERIFY2(QString::fromLocal8Bit(result.err).contains(data), result.err.constData());
    }

    // A data folder named by bytes that are not UTF-8 cannot be opened by
    // its name: the start ends, saying so, and no other folder is made.
    void dataFolderNotNamedInUtf8_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stderrText");
        QTest::newRow("--dir") << "dir" << "The data folder given with --dir is not valid UTF-8";
        QTest::newRow("--dir=") << "dir=" << "The data folder given with --dir is not valid UTF-8";
        QTest::newRow("environment") << "env" << "The data folder given in QUORVALELAUNCHER_DATA_DIR is not valid UTF-8";
        QTest::newRow("XDG_DATA_HOME") << "xdg" << "The data folder under XDG_DATA_HOME is not valid UTF-8";
    }
    void dataFolderNotNamedInUtf8()
    {
        QFETCH(QString, given);
        QFETCH(QString, stderrText);
        QTemporaryDir dir;
        // The player's folder, with what they keep in it.
        const QByteArray bad = QFile::encodeName(dir.path()) + "/data-\xff\xfe-bin";
        QCOMPARE(::mkdir(bad.constData(), 0755), 0);
        QCOMPARE(::mkdir((bad + "/instances").constData(), 0755), 0);
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

        // Only the shell can hand the program bytes that are not text.
        const QString script = QStringLiteral(
            "bad=\"$1/data-$(printf '\\377\\376')-bin\"\n"
            "case \"$2\" in\n"
            "dir) exec \"$0\" --dir \"$bad\" ;;\n"
            "dir=) exec \"$0\" \"--dir=$bad\" ;;\n"
            "env) export QUORVALELAUNCHER_DATA_DIR=\"$bad\"; exec \"$0\" ;;\n"
            "xdg) export XDG_DATA_HOME=\"$bad\"; exec \"$0\" ;;\n"
            "esac\n");
        QProcess process;
        QProcessEnvironment env = environment();
        env.remove("QUORVALELAUNCHER_DATA_DIR");
        env.remove("XDG_DATA_HOME");
        process.setProcessEnvironment(env);
        process.start("/bin/sh", { "-c", script, launcherBinary, dir.path(), given });
        // A start that went on would wait in the setup window.
        const bool ended = process.waitForFinished(60000);
        if (!ended) {
            process.kill();
            process.waitForFinished();
        }
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(ended, qPrintable("the program did not end:\n" + err.right(2000)));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY2(err.contains(stderrText), qPrintable(err));
        QVERIFY2(err.contains("data-\\xff\\xfe-bin"), qPrintable(err));
        // Nothing made beside it, nothing made in it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        QVERIFY(::access((bad + "/logs").constData(), F_OK) != 0);
        QVERIFY(::access((bad + "/QuorvaleLauncher").constData(), F_OK) != 0);
    }

    // A FIFO where a store of the windows' own settings belongs would hold
    // the start for ever: it is moved aside and told, and the start goes on.
    void fifoSettingsStoreDoesNotHoldTheStart_data()
    {
        QTest::addColumn<QString>("area");
        QTest::newRow("Appearance") << "Appearance";
        QTest::newRow("Servers") << "Servers";
    }
    void fifoSettingsStoreDoesNotHoldTheStart()
    {
        QFETCH(QString, area);
        QTemporaryDir home;
        QVERIFY(ProgramEnvironment::prepare(home.path()));
        const QString store = home.filePath("config/Quorvale/" + area + ".conf");
        QVERIFY(QDir().mkpath(QFileInfo(store).absolutePath()));
        QCOMPARE(::mkfifo(QFile::encodeName(store).constData(), 0600), 0);
        QTemporaryDir dir;
        const QString data = dir.filePath("data");
        QVERIFY(ProgramEnvironment::seedSettings(data));
        QProcess* process = start({ "--dir", data }, ProgramEnvironment::make(home.path()));
        QTRY_VERIFY_WITH_TIMEOUT(startedUp(process), 60000);
        const QString err = QString::fromUtf8(m_errorOutput[process]);
        QVERIFY2(err.contains(store + " - It is not a regular file"), qPrintable(err.right(3000)));
        QVERIFY(!QFileInfo::exists(store));
        QCOMPARE(QDir(QFileInfo(store).absolutePath()).entryList({ area + ".conf.unreadable-*" }, QDir::System).size(), 1);
    }

    // A request a second copy hands over while the running one still starts
    // (here its setup wizard waits) reaches the log with its secrets masked.
    void requestDuringStartupIsLoggedRedacted()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath("data");
        // No first-run answers: the setup wizard opens and waits.
        QVERIFY(QDir().mkpath(data));
        QProcess* first = start({ "--dir", data }, environment());
        QTRY_VERIFY_WITH_TIMEOUT(logHas(data, "<> Settings loaded."), 120000);
        QVERIFY(!logHas(data, "<> First-run check passed."));

        const Finished second = runToEnd({ "--dir", data, "--import", "https://alice:hunter2-proxy@127.0.0.1:9/pack.zip" }, environment());
        QCOMPARE(second.exitCode, 0);
        QTRY_VERIFY_WITH_TIMEOUT(logHas(data, "while still initializing"), 120000);
        QCOMPARE(first->state(), QProcess::Running);
        QVERIFY(logHas(data, "alice:<redacted>@127.0.0.1:9/pack.zip"));
        QVERIFY(!logHas(data, "hunter2-proxy"));
        // Before its folder goes: the copy still waits in its wizard.
        stop(first);
    }

    void secondCopyHandsOver_data()
    {
        QTest::addColumn<QStringList>("secondArgs");
        QTest::addColumn<QString>("firstLogs");  // what the running copy logs on receipt
        QTest::newRow("activate") << QStringList{} << QString();
        QTest::newRow("imports") << QStringList{ "https://example.org/a.zip", "-I", "https://example.org/b.zip" } << QString();
        QTest::newRow("launch of an unknown instance")
            << QStringList{ "--launch", "inst", "--server", "mc.example", "--world", "w", "--offline", "Alex" }
            << "Launch command requires an valid instance ID.  \"inst\" resolves to nothing.";
        QTest::newRow("launch with an unknown profile") << QStringList{ "--launch", "inst1", "--profile", "Nobody" }
                                                        << "Launch command requires the specified profile to be valid.  \"Nobody\" "
                                                           "does not resolve to any account.";
    }
    void secondCopyHandsOver()
    {
        QFETCH(QStringList, secondArgs);
        QFETCH(QString, firstLogs);
        QTemporaryDir dir;
        const QString data = dir.filePath("data");
        QVERIFY(TestFiles::write(QDir(data).filePath("instances/inst1/instance.cfg"), "name=Test\n"));
        QVERIFY(ProgramEnvironment::seedSettings(data));
        QProcess* first = start({ "--dir", data }, environment());
        QTRY_VERIFY_WITH_TIMEOUT(startedUp(data), 120000);

        const Finished second = runToEnd(QStringList{ "--dir", data } + secondArgs, environment());
        QCOMPARE(second.exitCode, 0);
        QVERIFY2(!second.err.contains("Unable to redirect"), second.err.constData());
        QCOMPARE(first->state(), QProcess::Running);
        if (!firstLogs.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(logHas(data, firstLogs), 120000);
        QVERIFY(!logHas(data, "Received invalid message"));
        // The second copy wrote no log of its own: it never got that far.
        QVERIFY(!QFileInfo::exists(QDir(data).filePath("logs/QuorvaleLauncher-1.log")));
    }

    // Each request of a second copy is told its fate; one the running copy
    // could not take makes the copy end with 1, also when a later one went.
    void eachHandedRequestIsTold()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath("data");
        QVERIFY(ProgramEnvironment::seedSettings(data));
        QProcess* first = start({ "--dir", data }, environment());
        QTRY_VERIFY_WITH_TIMEOUT(startedUp(data), 120000);

        // Longer than the running copy takes a message.
        const QString tooLong = "https://example.org/" + QString(70000, QLatin1Char('a'));
        const Finished second =
            runToEnd({ "--dir", data, "--import", tooLong, "--import", "https://example.org/b.zip" }, environment());
        QCOMPARE(second.exitCode, 1);
        QVERIFY2(second.out.contains("The request to show the window was handed to the running copy."), second.out.constData());
        QVERIFY2(second.err.contains("was not handed over: it is longer than the running copy accepts (64 KiB)."),
                 second.err.left(300).constData());
        QVERIFY2(second.out.contains("The import of https://example.org/b.zip was handed to the running copy."),
                 second.out.constData());
        QVERIFY(second.err.contains("Unable to redirect command to already running instance"));
        QCOMPARE(first->state(), QProcess::Running);
    }

    void copiesOfDifferentFoldersBothRun()
    {
        QTemporaryDir dir;
        const QString one = dir.filePath("one");
        const QString two = dir.filePath("two");
        QVERIFY(ProgramEnvironment::seedSettings(one));
        QVERIFY(ProgramEnvironment::seedSettings(two));
        QProcess* first = start({ "--dir", one }, environment());
        QTRY_VERIFY_WITH_TIMEOUT(startedUp(one), 120000);
        QProcess* second = start({ "--dir", two }, environment());
        QTRY_VERIFY_WITH_TIMEOUT(startedUp(two), 120000);
        QCOMPARE(first->state(), QProcess::Running);
        QCOMPARE(second->state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "StartupTest.moc"
