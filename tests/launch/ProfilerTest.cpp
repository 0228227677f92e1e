/*
 * Tests the profiler factories and the profilers they create, with small shell scripts standing in
 * for the real programs. A factory registers its settings, checks an install path and creates a
 * profiler owned by the given parent. beginProfiling() then answers through readyToLaunch or
 * abortLaunch, which the tests catch with spies set up beforehand. The scripts write their
 * arguments to a file, so the command line can be compared as well. A counting tool covers the
 * detached kind, which simply runs.
 */
#include "support/LaunchFixtures.h"

#include "launch/GenericProfiler.h"
#include "launch/JProfiler.h"
#include "launch/JVisualVM.h"
#include "support/TestFiles.h"

#include <QSignalSpy>
#include <QTest>

using namespace launchtest;

namespace {

// An executable shell script that writes its arguments, one per line, to record.
bool writeRecordingScript(const QString& path, const QString& record, const QString& tail = "exit 0")
{
    // "$@" in quotes keeps each argument whole, so every line of the record is one argument. The
    // tail comes last and decides how the script ends: normally, by a signal or by staying alive.
    // The record path is put in single quotes and so must not contain one.
    return TestFiles::write(path, QString("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '%1'\n%2\n").arg(record, tail).toUtf8(),
                            0755);
}

// A VisualVM stand-in script (with the given last line) behind a registered
// factory, and one profiler of it for a launch whose game has process id 77.
struct VisualVMRun {
    World world;
    QTemporaryDir dir;
    JVisualVMFactory factory;
    // Members are destroyed in reverse order: the spies go first, then owner with the profiler as
    // its child, and then the task, factory and settings that the profiler was made from.
    std::unique_ptr<LaunchTask> task;
    QObject owner;
    BaseProfiler* profiler = nullptr;
    std::unique_ptr<QSignalSpy> ready;
    std::unique_ptr<QSignalSpy> aborted;

    // Does the whole launch, so a test has only to wait on the spies. The spies are created before
    // beginProfiling(), because a signal sent before they exist would be lost.
    explicit VisualVMRun(const QString& tail = "exit 0")
    {
        writeRecordingScript(dir.path() + "/jvisualvm", record(), tail);
        factory.registerSettings(world.global.get());
        // Set after registerSettings(), which adds this setting to the global object.
        world.global->set("JVisualVMPath", dir.path() + "/jvisualvm");
        task = LaunchTask::create(world.instance.get());
        task->setProcessId(77);
        profiler = factory.createProfiler(world.instance.get(), &owner);
        ready = std::make_unique<QSignalSpy>(profiler, &BaseProfiler::readyToLaunch);
        aborted = std::make_unique<QSignalSpy>(profiler, &BaseProfiler::abortLaunch);
        profiler->beginProfiling(task.get());
    }
    QString record() const { return dir.path() + "/args.txt"; }
};

// A detached tool kind and its factory; the factory can be told to make a plain tool instead.
struct CountingTool : BaseDetachedTool {
    using BaseDetachedTool::BaseDetachedTool;
    int runs = 0;
    void runImpl() override { ++runs; }
};

struct CountingToolFactory : BaseDetachedToolFactory {
    bool detached = true;
    QString name() const override { return QStringLiteral("counting"); }
    void registerSettings(SettingsObject* settings) override { globalSettings = settings; }
    // The caller gets a raw pointer that its parent owns. With detached set to false the result is
    // a plain BaseExternalTool, which createDetachedTool() has to reject.
    BaseExternalTool* createTool(BaseInstance* instance, QObject* parent) override
    {
        if (detached)
            return new CountingTool(globalSettings, instance, parent);
        return new BaseExternalTool(globalSettings, instance, parent);
    }
    bool check(QString*) override { return true; }
    bool check(const QString&, QString*) override { return true; }
};

}  // namespace

class ProfilerTest : public QObject {
    Q_OBJECT
private slots:
    void jprofilerCheck_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QString>("error");
        // A valid install needs bin/agent.jar together with the program, under either its Unix or
        // its Windows name.
        QTest::newRow("unix install") << QStringList{ "bin/jprofiler", "bin/agent.jar" } << true << "";
        QTest::newRow("windows program") << QStringList{ "bin/jprofiler.exe", "bin/agent.jar" } << true << "";
        QTest::newRow("no agent") << QStringList{ "bin/jprofiler" } << false << "Invalid JProfiler install";
        QTest::newRow("no bin") << QStringList{ "lib/x" } << false << "Invalid JProfiler install";
    }
    void jprofilerCheck()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, passes);
        QTemporaryDir dir;
        for (const QString& file : files)
            QVERIFY(TestFiles::write(dir.path() + "/" + file));
        JProfilerFactory factory;
        QString error;
        QCOMPARE(factory.check(dir.path(), &error), passes);
        // A check that passes leaves the error string empty.
        QTEST(error, "error");
    }

    void pathErrors()
    {
        JProfilerFactory jprofiler;
        JVisualVMFactory visualvm;
        QString error;
        QVERIFY(!jprofiler.check(QString(), &error));
        QCOMPARE(error, QString("Empty path"));
        QVERIFY(!visualvm.check(QString(), &error));
        QCOMPARE(error, QString("Empty path"));
        QVERIFY(!jprofiler.check("/nonexistent/jprofiler", &error));
        QCOMPARE(error, QString("Path does not exist"));

        QTemporaryDir dir;
        // The file is executable, so only its name can make the check fail.
        QVERIFY(TestFiles::write(dir.path() + "/java", "#!/bin/sh\n", 0755));
        QVERIFY(!visualvm.check(dir.path() + "/java", &error));
        QCOMPARE(error, QString("Invalid path to VisualVM"));
        QVERIFY(TestFiles::write(dir.path() + "/jvisualvm", "#!/bin/sh\n", 0755));
        QVERIFY(visualvm.check(dir.path() + "/jvisualvm", &error));
        // Here the name is acceptable but mode 0644 has no execute bit, so the check must fail for
        // that reason.
        QVERIFY(TestFiles::write(dir.path() + "/visualvm-plain", "#!/bin/sh\n", 0644));
        QVERIFY(!visualvm.check(dir.path() + "/visualvm-plain", &error));
    }

    void settingsRegistered()
    {
        World world;
        JProfilerFactory jprofiler;
        JVisualVMFactory visualvm;
        GenericProfilerFactory generic;
        // All three factories register into the same settings object, as they would side by side,
        // so their setting names must not clash.
        jprofiler.registerSettings(world.global.get());
        visualvm.registerSettings(world.global.get());
        generic.registerSettings(world.global.get());
        QCOMPARE(world.global->get("JProfilerPort").toInt(), 42042);
        QVERIFY(world.global->contains("JProfilerPath"));
        QVERIFY(world.global->contains("JVisualVMPath"));
        QString error;
        // This overload takes the path from the settings. It is registered but still empty, hence
        // the same error as for an empty argument.
        QVERIFY(!jprofiler.check(&error));
        QCOMPARE(error, QString("Empty path"));
        // The generic profiler passes without any path being set.
        QVERIFY(generic.check(&error));
        QCOMPARE(jprofiler.name(), QString("JProfiler"));
        QCOMPARE(visualvm.name(), QString("VisualVM"));
        QCOMPARE(generic.name(), QString("Generic"));
    }

    void jprofilerStartsJpenable()
    {
        World world;
        QTemporaryDir install;
        const QString record = install.path() + "/args.txt";
        // Only bin/jpenable exists, so this folder would not pass check(). beginProfiling() does
        // not depend on that check and starts the script directly.
        QVERIFY(writeRecordingScript(install.path() + "/bin/jpenable", record));
        JProfilerFactory factory;
        factory.registerSettings(world.global.get());
        world.global->set("JProfilerPath", install.path());
        auto task = LaunchTask::create(world.instance.get());
        task->setProcessId(4242);

        QObject owner;
        BaseProfiler* profiler = factory.createProfiler(world.instance.get(), &owner);
        QVERIFY(profiler);
        QCOMPARE(profiler->parent(), &owner);
        QSignalSpy ready(profiler, &BaseProfiler::readyToLaunch);
        QSignalSpy abortSpy(profiler, &BaseProfiler::abortLaunch);
        profiler->beginProfiling(task.get());
        QTRY_COMPARE(ready.size(), 1);
        // The port was never set, so the registered default of 42042 shows up both here and in the
        // arguments.
        QCOMPARE(ready.first().first().toString(), QString("Listening on port: 42042"));
        // Polled because readyToLaunch may arrive before the script has written its record. The
        // process id set on the task must come through as 4242.
        QTRY_COMPARE(TestFiles::read(record), QByteArray("-d\n4242\n--gui\n-p\n42042\n"));
        // Runs the event loop once more, so that an abort already pending from the script's exit
        // would be counted below.
        QTest::qWait(0);
        QCOMPARE(abortSpy.size(), 0);  // a normal exit reports nothing
    }

    void visualvmOpensPid()
    {
        VisualVMRun run;
        QTRY_COMPARE(run.ready->size(), 1);
        QCOMPARE(run.ready->first().first().toString(), QString("VisualVM started"));
        // The 77 is the process id that VisualVMRun put on the task before profiling began.
        QTRY_COMPARE(TestFiles::read(run.record()), QByteArray("--openpid\n77\n"));
    }

    void crashedProfilerAbortsLaunch()
    {
        // The script kills itself after writing its arguments, so the profiler starts normally and
        // then crashes.
        VisualVMRun run("kill -SEGV $$");
        QTRY_COMPARE(run.aborted->size(), 1);
        QCOMPARE(run.aborted->first().first().toString(), QString("Profiler aborted"));
    }

    void missingProgramAbortsLaunch()
    {
        World world;
        QTemporaryDir install;
        // Passes the install check, but bin/jpenable is missing.
        QVERIFY(TestFiles::write(install.path() + "/bin/jprofiler"));
        QVERIFY(TestFiles::write(install.path() + "/bin/agent.jar"));
        JProfilerFactory factory;
        factory.registerSettings(world.global.get());
        world.global->set("JProfilerPath", install.path());
        QString error;
        QVERIFY(factory.check(&error));
        auto task = LaunchTask::create(world.instance.get());
        QObject owner;
        BaseProfiler* profiler = factory.createProfiler(world.instance.get(), &owner);
        QSignalSpy ready(profiler, &BaseProfiler::readyToLaunch);
        QSignalSpy abortSpy(profiler, &BaseProfiler::abortLaunch);
        profiler->beginProfiling(task.get());
        QTRY_COMPARE(abortSpy.size(), 1);
        // A failed start adds a reason after the colon, which a crash does not. The wording can
        // differ between systems, so only the prefix is compared.
        QVERIFY2(abortSpy.first().first().toString().startsWith("Profiler aborted: "), qPrintable(abortSpy.first().first().toString()));
        QCOMPARE(ready.size(), 0);
    }

    void abortProfilingStopsProcess()
    {
        // exec turns the script into sleep itself, so stopping the process leaves no sleeping
        // child. Thirty seconds is long enough that it cannot end by itself during the test.
        VisualVMRun run("exec sleep 30");
        QTRY_COMPARE(run.ready->size(), 1);
        run.profiler->abortProfiling();
        // Checked without waiting: abortProfiling() must have emitted the signal by the time it
        // returns.
        QCOMPARE(run.aborted->size(), 1);
        QCOMPARE(run.aborted->first().first().toString(), QString("Profiler aborted"));
        run.profiler->abortProfiling();  // nothing left to stop
        QCOMPARE(run.aborted->size(), 1);
    }

    void detachedToolsRunOnTheirOwn()
    {
        World world;
        CountingToolFactory factory;
        QObject owner;
        BaseDetachedTool* tool = factory.createDetachedTool(world.instance.get(), &owner);
        QVERIFY(tool);
        QCOMPARE(tool->parent(), &owner);
        tool->run();
        // The cast is valid because the factory's detached flag is still true at this point.
        QCOMPARE(static_cast<CountingTool*>(tool)->runs, 1);

        // A tool that is not a detached one is not handed out, nor left behind.
        factory.detached = false;
        QVERIFY(!factory.createDetachedTool(world.instance.get(), &owner));
        // Only the first tool may remain. The event loop does not run in between, so the rejected
        // tool has to be deleted at once; with deleteLater() it would still be counted and give 2.
        QCOMPARE(owner.children().size(), 1);
    }

    void genericNamesProcess()
    {
        World world;
        GenericProfilerFactory factory;
        auto task = LaunchTask::create(world.instance.get());
        task->setProcessId(31337);
        QObject owner;
        BaseProfiler* profiler = factory.createProfiler(world.instance.get(), &owner);
        QSignalSpy ready(profiler, &BaseProfiler::readyToLaunch);
        profiler->beginProfiling(task.get());
        // The signal must be emitted inside beginProfiling(), so the count is compared without
        // waiting. The message carries the process id taken from the task.
        QCOMPARE(ready.size(), 1);
        QCOMPARE(ready.first().first().toString(), QString("Started process: 31337"));
    }
};

QTEST_GUILESS_MAIN(ProfilerTest)
#include "ProfilerTest.moc"
