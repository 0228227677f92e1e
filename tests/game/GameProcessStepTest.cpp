/*
 * Runs the game process step against a shell script that takes the place of Java and leaves its
 * arguments, environment and input in files beside itself. GameProcessStepWorld holds the
 * settings, services and launch: a test changes these first, calls build(), starts the launch,
 * then proceeds or aborts and waits for the end. The files are read after that, when the script
 * has finished writing. Tests of early failures start the task directly, since no go-ahead is ever
 * asked for.
 */
#include "game/LaunchStepFixtures.h"

#include "launch/LaunchTask.h"
#include "launch/LogModel.h"
#include "game/steps/LaunchStepServices.h"
#include "game/steps/LauncherPartLaunch.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Stands in for Java: records its arguments and standard input, answers the
// control line like the entry jar, and exits with the code in "exitcode".
const QByteArray standInJava = R"(#!/bin/sh
dir=$(dirname "$0")
printf '%s\n' "$@" > "$dir/args.txt"
printf '%s' "$FOO" > "$dir/foo.txt"
env > "$dir/env.txt"
: > "$dir/stdin.txt"
while IFS= read -r line; do
    printf '%s\n' "$line" >> "$dir/stdin.txt"
    case "$line" in
        launch) echo "Setting user: Steve"; exit $(cat "$dir/exitcode" 2>/dev/null || echo 0) ;;
        abort) exit 1 ;;
    esac
done
exit 1
)";

// Answers the step's requests without touching the system and records them for the tests to
// compare.
struct Services : LaunchStepServices {
    QString entryJar;
    QList<qint64> gameModeRequests;
    void requestGameModeFor(qint64 pid) override { gameModeRequests << pid; }
    // Any other jar name gets an empty path, and so does the entry jar once a test clears
    // entryJar.
    QString jarPath(const QString& name) override { return name == "Ignite.jar" ? entryJar : QString(); }
    int windowsClosed = 0;
    void closeAllWindows() override { ++windowsClosed; }
};

// Collects the program's log messages while it lives.
class ProgramLog {
public:
    // Qt takes a plain function as message handler, with no object passed along, so the messages
    // are kept in a static list. It is cleared here because it outlives each object, and one
    // ProgramLog at a time can make sense of it.
    ProgramLog()
    {
        s_messages.clear();
        m_previous = qInstallMessageHandler(&ProgramLog::handler);
    }
    // Puts the earlier handler back. Until then messages are collected and not passed on to it.
    ~ProgramLog() { qInstallMessageHandler(m_previous); }
    QStringList messages() const { return s_messages; }

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message) { s_messages << message; }
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};

// Member order matters here, as members are destroyed in reverse: the spy goes before the task it
// watches, the task before the guard, and the guard before the services it points to.
struct GameProcessStepWorld : game_fixtures::InstanceWorld {
    Services services;
    LaunchStepServices::Scoped guard{ &services };
    std::unique_ptr<LaunchTask> task;
    LauncherPartLaunch* step = nullptr;
    std::unique_ptr<QSignalSpy> finished;
    QString java;

    GameProcessStepWorld()
    {
        java = dir.path() + "/bin/java";
        // The mode makes the script executable; without it the process could not be started.
        TestFiles::write(java, standInJava, 0755);
        global->set("JavaPath", java);
        services.entryJar = dir.path() + "/jars/Ignite.jar";
        TestFiles::write(services.entryJar, "jar");
    }

    // Kept apart from the constructor so that a test can change settings, the instance name or the
    // entry jar first. Without a session it uses an offline one named "Steve", the name the output
    // checks look for.
    void build(AuthSessionPtr session = {})
    {
        task = LaunchTask::create(instance.get());
        // The task takes shared ownership of the step in appendStep() below. The raw pointer stays
        // for the tests' use and must not be deleted through.
        step = new LauncherPartLaunch(task.get());
        step->setWorkingDirectory(dir.path());
        if (!session) {
            session = std::make_shared<AuthSession>();
            session->makeOffline("Steve");
        }
        step->setSession(session);
        task->appendStep(shared_qobject_ptr<LaunchStep>(step));
    }
    // Starts the launch; true once the game asks for the go-ahead.
    bool startToGoAhead()
    {
        QSignalSpy ready(task.get(), &LaunchTask::readyForLaunch);
        // Kept as a member, since the launch may end at any time after start() and waitForEnd()
        // must still see it. Both spies are connected before start() so that no early signal is
        // lost.
        finished = std::make_unique<QSignalSpy>(task.get(), &Task::finished);
        task->start();
        return QTest::qWaitFor([&] { return ready.size() == 1; }, 10000);
    }
    // True once the launch started by startToGoAhead() has ended.
    bool waitForEnd()
    {
        return QTest::qWaitFor([this] { return finished->size() == 1; }, 10000);
    }
    // A file the script never wrote reads as empty, so a check that some text is absent needs a
    // check that the file has content beside it.
    QString file(const QString& name) const { return QString::fromUtf8(TestFiles::read(dir.path() + "/bin/" + name, {})); }
    QStringList lines() { return game_fixtures::logLines(task.get()); }
};

}  // namespace

class GameProcessStepTest : public QObject {
    Q_OBJECT
private slots:
    void launchesWithScriptThenGoAhead_data()
    {
        QTest::addColumn<QByteArray>("exitCode");
        QTest::addColumn<QString>("reason");
        QTest::newRow("exit 0") << QByteArray("0") << "";
        QTest::newRow("exit 3") << QByteArray("3") << "Game crashed.";
    }
    // The script exits with the code from the "exitcode" file: 0 must leave the fail reason empty,
    // 3 must give "Game crashed.".
    void launchesWithScriptThenGoAhead()
    {
        QFETCH(QByteArray, exitCode);
        QFETCH(QString, reason);
        GameProcessStepWorld world;
        QVERIFY(TestFiles::write(world.dir.path() + "/bin/exitcode", exitCode));
        world.build();
        QVERIFY(world.startToGoAhead());
        QVERIFY(world.task->processId() > 0);
        world.task->proceed();
        world.task->proceed();  // a second go-ahead writes nothing
        QVERIFY(world.waitForEnd());
        QCOMPARE(world.task->failReason(), reason);
        // -1 stands for no process, so the id has to be reset once the game has ended.
        QCOMPARE(world.task->processId(), qint64(-1));

        const QStringList arguments = world.file("args.txt").split('\n', Qt::SkipEmptyParts);
        // Arguments are counted from the end, because the number of Java options before them can
        // vary. The last four are the library path, "-cp", the class path beginning with the entry
        // jar, and the main class.
        QCOMPARE(arguments.last(), QString("org.dadidazarizer.EntryPoint"));
        QVERIFY(arguments.at(arguments.size() - 2).startsWith(world.services.entryJar));
        QCOMPARE(arguments.at(arguments.size() - 3), QString("-cp"));
        QCOMPARE(arguments.at(arguments.size() - 4), "-Djava.library.path=" + world.instance->getNativePath());
        const QString input = world.file("stdin.txt");
        QVERIFY(input.endsWith("launch\n"));
        // The newline in front makes this match a whole line, so a key such as "launcher" or a
        // value ending in "launch" is not counted.
        QCOMPARE(input.count("\nlaunch\n"), 1);
        QVERIFY(input.contains("userName Steve\n"));
        const QStringList lines = world.lines();
        QVERIFY(lines.first().startsWith("Java arguments:\n  "));
        QVERIFY(lines.contains("Setting user: Steve"));
    }

    // Under "CloseAfterLaunch" the game's first lines are copied to the
    // program's log: through the launch's censor, like the command line.
    void closeAfterLaunchCopiesCensoredOutput()
    {
        GameProcessStepWorld world;
        world.global->set("CloseAfterLaunch", true);
        world.build();
        // The filter covers the name that build() gave the session, so the script's "Setting user:
        // Steve" has to come out as "Setting user: <PLAYER>". It is set before the start so that
        // the command line passes through it too.
        world.task->setCensorFilter({ { "Steve", "<PLAYER>" } });
        ProgramLog log;
        QVERIFY(world.startToGoAhead());
        world.task->proceed();
        QVERIFY(world.waitForEnd());
        QCOMPARE(world.task->failReason(), QString());
        QCOMPARE(world.services.windowsClosed, 1);
        const QStringList messages = log.messages();
        // Shows that the output was copied at all; the check after it would also pass on an empty
        // log.
        QVERIFY(messages.filter("Setting user: <PLAYER>").size() >= 1);
        QVERIFY2(messages.filter("Steve").isEmpty(), qPrintable(messages.filter("Steve").join('\n')));
        QVERIFY(world.lines().contains("Setting user: <PLAYER>"));
    }

    // The access token goes to the game on its standard input only.
    void accessTokenOnlyOnStandardInput()
    {
        GameProcessStepWorld world;
        world.build(game_fixtures::signedInSession("secret-access-token"));
        QVERIFY(world.startToGoAhead());
        world.task->proceed();
        QVERIFY(world.waitForEnd());
        QCOMPARE(world.task->failReason(), QString());
        QVERIFY(world.file("stdin.txt").contains("secret-access-token"));
        // The script creates this file on every run, so an empty one means it did not run and the
        // absence below would prove nothing. The same goes for env.txt.
        QVERIFY(!world.file("args.txt").isEmpty());
        QVERIFY(!world.file("args.txt").contains("secret-access-token"));
        QVERIFY(!world.file("env.txt").isEmpty());
        QVERIFY(!world.file("env.txt").contains("secret-access-token"));
    }

    void gameModeRequest_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void gameModeRequest()
    {
        QFETCH(bool, enabled);
        GameProcessStepWorld world;
        world.global->set("EnableFeralGamemode", enabled);
        world.build();
        QVERIFY(world.startToGoAhead());
        // Read while the process is alive, as the id is back to -1 after the end.
        const qint64 pid = world.task->processId();
        world.task->proceed();
        QVERIFY(world.waitForEnd());
        // When enabled, exactly one request for the game's own process id is expected; when
        // disabled, none.
        QCOMPARE(world.services.gameModeRequests, enabled ? QList<qint64>{ pid } : QList<qint64>{});
    }

    void wrapper_data()
    {
        QTest::addColumn<QString>("wrapper");
        QTest::addColumn<QString>("foo");
        QTest::newRow("env wrapper") << "env FOO=1" << "1";
        QTest::newRow("blank is no wrapper") << "   " << "";
    }
    // "env FOO=1" runs the script with FOO set, and the script writes that value to foo.txt. The
    // blank command must start Java directly and leave foo.txt empty.
    void wrapper()
    {
        QFETCH(QString, wrapper);
        GameProcessStepWorld world;
        world.global->set("WrapperCommand", wrapper);
        world.build();
        QVERIFY(world.startToGoAhead());
        world.task->proceed();
        QVERIFY(world.waitForEnd());
        QVERIFY2(world.task->wasSuccessful(), qPrintable(world.task->failReason()));
        QTEST(world.file("foo.txt"), "foo");
        // The stand-in Java got no copy of itself among its arguments.
        QVERIFY(!world.file("args.txt").contains(world.java));
        // Both sides are true for "env FOO=1" and false for blanks: the log names the trimmed
        // command, and has no such entry when nothing remains after trimming.
        QCOMPARE(world.lines().contains("Wrapper command is:\n" + wrapper.trimmed() + "\n\n"), !wrapper.trimmed().isEmpty());
    }

    void missingWrapper_data()
    {
        QTest::addColumn<QString>("wrapper");
        QTest::addColumn<QString>("named");
        QTest::newRow("not on the path") << "no-such-wrapper-program --x" << "no-such-wrapper-program";
        QTest::newRow("splits into nothing") << "''" << "''";
    }
    // The message names the program without its arguments, so "no-such-wrapper-program --x" is
    // reported without "--x". A command that yields no program, such as a pair of quotes, is
    // reported as it was written.
    void missingWrapper()
    {
        QFETCH(QString, wrapper);
        QFETCH(QString, named);
        GameProcessStepWorld world;
        world.global->set("WrapperCommand", wrapper);
        world.build();
        world.task->start();
        // Read with no wait in between: the failure has to be set by the time start() returns.
        QCOMPARE(world.task->failReason(), QString("The wrapper command \"%1\" couldn't be found.").arg(named));
        QVERIFY(!QFile::exists(world.dir.path() + "/bin/args.txt"));
    }

    // An abort at this point reaches the game as an "abort" line on its input. The script answers
    // it by exiting with 1, which is why the reason is that of a crash.
    void abortBeforeGoAhead()
    {
        GameProcessStepWorld world;
        world.build();
        QVERIFY(world.startToGoAhead());
        QVERIFY(world.task->abort());
        QVERIFY(world.waitForEnd());
        QCOMPARE(world.task->failReason(), QString("Game crashed."));
        QVERIFY(world.file("stdin.txt").endsWith("abort\n"));
        QVERIFY(!world.file("stdin.txt").contains("launch\n"));
    }

    // The game starts only once the GPU question is answered, in a later turn; an abort
    // before that ends the step aborted and no game is started.
    void abortWhileAskingForTheGpu()
    {
        GameProcessStepWorld world;
        world.build();
        QSignalSpy aborted(world.step, &Task::aborted);
        QSignalSpy finished(world.task.get(), &Task::finished);
        world.task->start();
        // start() has returned while the step is still waiting, which is the moment this test
        // needs for its abort.
        QVERIFY(world.step->isRunning());
        QVERIFY(world.task->abort());
        QCOMPARE(aborted.size(), 1);
        QTRY_COMPARE(finished.size(), 1);
        // Gives an answer that is still queued the chance to arrive, to show that it no longer
        // starts the game.
        QCoreApplication::processEvents();
        QCOMPARE(world.file("args.txt"), QString());
    }

    void missingEntryJar()
    {
        GameProcessStepWorld world;
        // With the path cleared, jarPath() returns an empty string for the entry jar too, and the
        // step must fail within start().
        world.services.entryJar.clear();
        world.build();
        world.task->start();
        QCOMPARE(world.task->failReason(), QString("Launcher library could not be found. Please check your installation."));
    }

    void lineBreakInNameAddsNoLine()
    {
        GameProcessStepWorld world;
        // Written as it is, this name would put a line "launch" into the script, which the game
        // takes as the go-ahead.
        world.instance->setName("Pack\nlaunch");
        world.build();
        QVERIFY(world.startToGoAhead());
        QVERIFY(world.task->abort());
        QVERIFY(world.waitForEnd());
        // The stand-in read the whole script up to the abort; it would have
        // stopped on a "launch" line inside it.
        const QStringList input = world.file("stdin.txt").split('\n');
        QVERIFY(world.file("stdin.txt").endsWith("abort\n"));
        // Compares whole lines, so "launch" may still appear as part of a longer line, as in the
        // instance name.
        QVERIFY(!input.contains("launch"));
    }

    void javaThatCannotStart()
    {
        GameProcessStepWorld world;
        world.global->set("JavaPath", world.dir.path() + "/no/java");
        world.build();
        QSignalSpy finished(world.task.get(), &Task::finished);
        world.task->start();
        // A process that cannot start may be reported after start() has returned, so this waits.
        // Only the beginning of the reason is compared, as the rest may differ between systems.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QVERIFY(world.task->failReason().startsWith("Could not launch Minecraft: "));
    }

    void scriptCheck_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("ok");
        // "param" and "traits" may be repeated, whereas the later row with two "worldName" lines
        // must be refused.
        QTest::newRow("well formed") << "mainClass a.B\nparam --x\nparam y\ntraits t1\ntraits t2\nuserName S\nlauncher standard\n" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("unknown key") << "mainClass a\nsomething else\n" << false;
        // A control line inside the script would start the game before the go-ahead, so the check
        // must refuse it.
        QTest::newRow("control line") << "instanceName x\nlaunch\n" << false;
        QTest::newRow("repeated single key") << "worldName a\nworldName b\n" << false;
        // A blank line is refused, although a script with no lines at all passes.
        QTest::newRow("blank line") << "mainClass a\n\nparam x\n" << false;
    }
    void scriptCheck()
    {
        QFETCH(QString, script);
        // checkLaunchScript() returns text for a script it refuses and an empty string for one it
        // accepts.
        QTEST(LauncherPartLaunch::checkLaunchScript(script).isEmpty(), "ok");
    }
};

QTEST_GUILESS_MAIN(GameProcessStepTest)
#include "GameProcessStepTest.moc"
