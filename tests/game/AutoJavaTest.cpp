/*
 * Runs the AutoInstallJava launch step against a temporary instance and checks three things: the
 * Java path it stores, the lines it logs and whether the launch succeeds. Each launch test builds
 * an AutoJavaWorld, adjusts settings or puts fake java files on disk, and then calls run(), since
 * the step reads that state once it starts. Download tests also start a local metadata server,
 * filled by serveRuntime(), and must do so before the launch. Those launches may still be running
 * when run() returns, so the tests wait for the task to finish before judging it.
 */
#include "game/LaunchStepFixtures.h"

#include "game/PackProfile.h"
#include "launch/LaunchTask.h"
#include "launch/LogModel.h"
#include "game/steps/AutoInstallJava.h"
#include "javainstall/JavaEnvironment.h"
#include "support/MetaFixture.h"
#include "support/TestServices.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Stands in for the real Java environment, so a launch sees only the folder and pins a test gives
// it. The default "{}" is a JSON object with no entries, meaning that nothing is pinned.
struct FakeJava : JavaEnvironment {
    QString folder;
    QString pinned = "{}";
    QString javaDir() const override { return folder; }
    QString pinnedJavaPaths() const override { return pinned; }
};

// Member order matters here. The settings file path is built from dir, so dir has to come first,
// and destruction runs in reverse: the task goes before the instance it was created from, and each
// Scoped guard goes before the object it points to.
struct AutoJavaWorld {
    QTemporaryDir dir;
    std::unique_ptr<INISettingsObject> global = game_fixtures::makeGlobalSettings(dir.path() + "/global.cfg");
    std::unique_ptr<MinecraftInstance> instance;
    TestServices services;
    InstanceServices::Scoped servicesGuard{ &services };
    FakeJava java;
    JavaEnvironment::Scoped javaGuard{ &java };
    std::unique_ptr<LaunchTask> task;

    // The defaults describe a game version that accepts Java 21 or 17 and names its runtime
    // "java-runtime-delta". Tests that need one definite major pass { 21 }, which matches the
    // metadata from serveRuntime().
    AutoJavaWorld(const QList<int>& majors = { 21, 17 }, const QString& javaName = "java-runtime-delta")
    {
        // The baseline has switching on and downloading off. A test that wants a download turns it
        // on itself before run().
        global->registerSetting("AutomaticJavaSwitch", true);
        global->registerSetting("AutomaticJavaDownload", false);
        global->registerSetting("OverrideJavaLocation", false);
        global->registerSetting("AutomaticJava", false);
        services.global = global.get();
        java.folder = dir.path() + "/java";
        instance = game_fixtures::makeInstance(global.get(), game_fixtures::makeInstanceFolder(dir.path(), "inst", game_fixtures::componentFile({})));
        QJsonArray list;
        for (int major : majors)
            list.append(major);
        // The Java requirements go into a local patch file for net.minecraft. Its path comes from
        // instanceRoot(), so the instance must exist already, and both files must be on disk
        // before the reload below reads the profile. The reload is offline, so it needs no
        // metadata server.
        TestFiles::write(instance->instanceRoot() + "/patches/net.minecraft.json",
                         QJsonDocument(QJsonObject{ { "formatVersion", 1 }, { "uid", "net.minecraft" }, { "version", "1.21.11" },
                                                    { "compatibleJavaMajors", list }, { "compatibleJavaName", javaName } })
                             .toJson());
        TestFiles::write(instance->instanceRoot() + "/vrk-pack.json",
                         game_fixtures::componentFile(QJsonArray{ game_fixtures::component("net.minecraft", "1.21.11") }));
        instance->getPackProfile()->reload(Net::Mode::Offline);
    }

    // Builds a launch with this single step, so the log and result come from it alone. start() can
    // return before a download ends; tests without a server check the result straight away and so
    // rely on the step finishing inside this call.
    void run()
    {
        task = LaunchTask::create(instance.get());
        task->appendStep(shared_qobject_ptr<LaunchStep>(new AutoInstallJava(task.get())));
        task->start();
    }
    QStringList lines() { return game_fixtures::logLines(task.get()); }
    QString javaPath() const { return instance->settings()->get("JavaPath").toString(); }
};

// Serves Java 21 metadata with one runtime entry for this machine, whose
// archive is "/runtime.zip" on the tests' server.
void serveRuntime(MetaServiceFixture& meta, const QString& name, bool checksum)
{
    // runtimeOS is computed with the step's own runtimePlatform() for the current CPU, so the
    // entry fits whichever machine runs the tests.
    QJsonObject runtime{ { "name", name },
                         { "vendor", "mojang" },
                         { "downloadType", "archive" },
                         { "packageType", "jre" },
                         { "runtimeOS", AutoInstallJava::runtimePlatform(QSysInfo::currentCpuArchitecture()) },
                         { "url", meta.net.server.url("/runtime.zip").toString() },
                         { "version", QJsonObject{ { "major", 21 } } } };
    // Forty hex digits is the length of a SHA-1. No test answers /runtime.zip with an archive, so
    // only the presence of the checksum matters.
    if (checksum)
        runtime.insert("checksum", QJsonObject{ { "type", "sha1" }, { "hash", QString(40, '0') } });
    MetaTree tree;
    tree.addVersion(QJsonObject{ { "formatVersion", 1 },
                                 { "uid", "net.minecraft.java" },
                                 { "version", "java21" },
                                 { "name", "Java" },
                                 { "releaseTime", "2024-01-01T00:00:00+00:00" },
                                 { "type", "release" },
                                 { "runtimes", QJsonArray{ runtime } } });
    tree.serve(meta.net.server);
}

}  // namespace

class AutoJavaTest : public QObject {
    Q_OBJECT
private slots:
    // With switching off, the step must neither log nor mark the instance as using an automatic
    // Java.
    void switchedOff()
    {
        AutoJavaWorld world;
        world.global->set("AutomaticJavaSwitch", false);
        world.global->set("JavaPath", "java");
        world.run();
        QVERIFY(world.task->wasSuccessful());
        QVERIFY(world.lines().isEmpty());
        QVERIFY(!world.instance->settings()->get("AutomaticJava").toBool());
    }

    void existingOverrideKept()
    {
        AutoJavaWorld world;
        const QString java = world.dir.path() + "/my/java";
        // The overriding path points to a real executable file. The empty log expected below shows
        // that the step ended before its search, which would otherwise have logged a find or a
        // warning.
        QVERIFY(TestFiles::write(java, "#!/bin/sh\n", 0755));
        world.instance->settings()->set("OverrideJavaLocation", true);
        world.instance->settings()->set("JavaPath", java);
        world.run();
        QVERIFY(world.task->wasSuccessful());
        QVERIFY(world.lines().isEmpty());
        QCOMPARE(world.javaPath(), java);
    }

    void pinnedJavas()
    {
        AutoJavaWorld world;
        const QString java17 = world.dir.path() + "/jdk17/bin/java";
        QVERIFY(TestFiles::write(java17, "#!/bin/sh\n", 0755));
        // Java 21 is pinned to a missing file and 17 to a real one, so the step reports 21 and
        // moves on to 17. QJsonObject sorts its keys, which puts "17" first in the text, so the
        // expected log order cannot come from the order of the pins.
        world.java.pinned = QJsonDocument(QJsonObject{ { "21", "/gone/jdk21/bin/java" }, { "17", java17 } }).toJson(QJsonDocument::Compact);
        world.run();
        QVERIFY(world.task->wasSuccessful());
        QCOMPARE(world.lines(), (QStringList{ "The Java 21 path pinned in the settings does not exist: /gone/jdk21/bin/java",
                                              "Compatible Java found at: " + java17 + "." }));
        QCOMPARE(world.javaPath(), java17);
        QVERIFY(world.instance->settings()->get("OverrideJavaLocation").toBool());
        QVERIFY(world.instance->settings()->get("AutomaticJava").toBool());
    }

    // The binary sits at <java folder>/<runtime name>/bin/java, so it is found there and no
    // metadata server is needed even though downloading is on.
    void downloadedRuntimeAlreadyThere()
    {
        AutoJavaWorld world;
        world.global->set("AutomaticJavaDownload", true);
        const QString binary = world.java.folder + "/java-runtime-delta/bin/java";
        QVERIFY(TestFiles::write(binary, "#!/bin/sh\n", 0755));
        world.run();
        QVERIFY(world.task->wasSuccessful());
        QCOMPARE(world.javaPath(), binary);
        QCOMPARE(world.lines(), QStringList{ "Compatible Java found at: " + binary + "." });
    }

    void unsafeRuntimeNameIsNeverJoined_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "..";
        QTest::newRow("climbing") << "../../outside";
        QTest::newRow("empty") << "";
    }
    // A refused name does not fail the launch: it succeeds with one line about outdated metadata,
    // and AutomaticJava stays false.
    void unsafeRuntimeNameIsNeverJoined()
    {
        QFETCH(QString, name);
        AutoJavaWorld world({ 21 }, name);
        world.global->set("AutomaticJavaDownload", true);
        QVERIFY(TestFiles::write(world.dir.path() + "/outside/bin/java", "#!/bin/sh\n", 0755));
        world.run();
        QVERIFY(world.task->wasSuccessful());
        QCOMPARE(world.lines().size(), 1);
        QVERIFY(world.lines().first().startsWith("Your meta information is out of date"));
        QVERIFY(!world.instance->settings()->get("AutomaticJava").toBool());
    }

    // A runtime entry that cannot be checked or names no plain folder is
    // never downloaded; a sound one is.
    void runtimeEntriesThatAreNotInstalled_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("checksum");
        QTest::addColumn<bool>("fetched");
        QTest::newRow("sound entry") << "java-runtime-delta" << true << true;
        QTest::newRow("no checksum") << "java-runtime-delta" << false << false;
        QTest::newRow("current folder") << "." << true << false;
        QTest::newRow("with a slash") << "a/b" << true << false;
        QTest::newRow("with a backslash") << "a\\b" << true << false;
    }
    void runtimeEntriesThatAreNotInstalled()
    {
        QFETCH(QString, name);
        QFETCH(bool, checksum);
        QFETCH(bool, fetched);
        MetaServiceFixture meta;
        QVERIFY(meta.ok());
        serveRuntime(meta, name, checksum);
        // The archive always answers 404, so fetching it makes the launch fail. The sound entry
        // therefore ends with a request and a failed task, while the other rows end with no
        // request and a successful one.
        meta.net.server.setResponse("/runtime.zip", TestHttpServer::Response::withStatus(404));

        AutoJavaWorld world({ 21 }, name);
        world.global->set("AutomaticJavaDownload", true);
        world.run();
        QSignalSpy ended(world.task.get(), &Task::finished);
        // The spy is attached after the launch began, so it misses a finish that happened inside
        // run(). Without this check, wait() would then time out.
        if (!world.task->isFinished())
            QVERIFY(ended.wait(10000));
        QCOMPARE(meta.net.server.requestCount("/runtime.zip") > 0, fetched);
        QCOMPARE(world.task->wasSuccessful(), !fetched);
        // A failed download must leave nothing behind either. The list is also empty when the Java
        // folder was never created.
        const QStringList folders = QDir(world.java.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QVERIFY2(folders.isEmpty(), qPrintable(folders.join(',')));
    }

    // Whatever part of the Java download fails, the launch says it was the
    // Java download and why, and its log ends with that line.
    void failedDownloadsSayWhatFailed_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("reasonStart");
        QTest::addColumn<QString>("named");
        QTest::newRow("runtime list missing") << "/v1/net.minecraft.java/index.json" << "" << "The Java download failed: " << "index.json";
        QTest::newRow("version file missing") << "/v1/net.minecraft.java/java21.json" << ""
                                              << "The Java download failed: Could not download the Java 21 runtime information: " << "java21.json";
        QTest::newRow("version file corrupt") << "/v1/net.minecraft.java/java21.json" << "{}"
                                              << "The Java download failed: Could not download the Java 21 runtime information: " << "java21";
        QTest::newRow("runtime archive missing") << "/runtime.zip" << "" << "The Java download failed: " << "runtime.zip";
    }
    void failedDownloadsSayWhatFailed()
    {
        QFETCH(QString, path);
        QFETCH(QString, body);
        QFETCH(QString, reasonStart);
        QFETCH(QString, named);
        MetaServiceFixture meta;
        QVERIFY(meta.ok());
        serveRuntime(meta, "java-runtime-delta", true);
        // This replaces one of the answers set up by serveRuntime(), so it has to come after that
        // call. A row with an empty body gets a 404, while "{}" arrives as valid JSON without the
        // expected fields.
        meta.net.server.setResponse(path.toUtf8(), body.isEmpty() ? TestHttpServer::Response::withStatus(404)
                                                                   : TestHttpServer::Response::ok(body.toUtf8(), "application/json"));

        AutoJavaWorld world({ 21 }, "java-runtime-delta");
        world.global->set("AutomaticJavaDownload", true);
        world.run();
        QSignalSpy ended(world.task.get(), &Task::finished);
        if (!world.task->isFinished())
            QVERIFY(ended.wait(10000));
        QVERIFY(!world.task->wasSuccessful());
        const QString reason = world.task->failReason();
        QVERIFY2(reason.startsWith(reasonStart) && reason.contains(named), qPrintable(reason));
        QCOMPARE(world.lines().last(), reason);
        // The general message about finding no Java would hide the real cause, so it must not
        // appear anywhere in the log.
        QVERIFY(!world.lines().join('\n').contains("No versions of Java were found"));
    }

    // An abort while the runtime downloads leaves no folder behind.
    void abortDuringDownloadDeletesTheFolder()
    {
        MetaServiceFixture meta;
        QVERIFY(meta.ok());
        serveRuntime(meta, "java-runtime-delta", true);
        TestHttpServer::Response stalled;
        // A stalled answer keeps the download open, so it cannot finish before the abort.
        stalled.stall = true;
        meta.net.server.setResponse("/runtime.zip", stalled);

        AutoJavaWorld world({ 21 }, "java-runtime-delta");
        world.global->set("AutomaticJavaDownload", true);
        world.run();
        // Waiting for the archive request makes sure the abort lands during the download and not
        // while metadata is still loading.
        QTRY_VERIFY_WITH_TIMEOUT(meta.net.server.requestCount("/runtime.zip") > 0, 10000);
        // Attached before abort(), so the signal is caught whether the task ends inside that call
        // or later.
        QSignalSpy ended(world.task.get(), &Task::finished);
        QVERIFY(world.task->abort());
        if (!world.task->isFinished())
            QVERIFY(ended.wait(10000));
        QVERIFY(!world.task->wasSuccessful());
        QVERIFY(!QFileInfo::exists(world.java.folder + "/java-runtime-delta"));
    }

    // With no pins, no runtime folder and downloading off, the search finds nothing, yet the
    // launch goes on with the default Java and a warning.
    void noInstalledListWarns()
    {
        AutoJavaWorld world;
        world.run();
        QVERIFY(world.task->wasSuccessful());
        QCOMPARE(world.lines(), QStringList{ "No compatible Java version was found. Using the default one." });
    }

    // Only the architecture is passed in, but the expected keys start with "linux-", so these
    // values hold for a Linux build.
    void platformKeys()
    {
        QCOMPARE(AutoInstallJava::runtimePlatform("x86_64"), QString("linux-x64"));
        QCOMPARE(AutoInstallJava::runtimePlatform("i386"), QString("linux-x86"));
        QCOMPARE(AutoInstallJava::runtimePlatform("arm64"), QString("linux-arm64"));
    }
};

// The guiless main provides the event loop that the waits and network replies need, without a
// display. The moc include below is required because a Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(AutoJavaTest)
#include "AutoJavaTest.moc"
