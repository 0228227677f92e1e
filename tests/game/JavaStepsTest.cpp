/*
 * Runs the two Java steps of a launch, CheckJava and VerifyJavaInstall, each alone in a launch
 * task, and compares the outcome, the fail reason and the log. A World supplies the instance, the
 * global settings and the probe jar folder; a test sets the settings, creates a task for that
 * instance, appends one step and starts it. The settings also link the steps: CheckJava stores the
 * version and a signature of the binary, and VerifyJavaInstall judges the stored version. Apart
 * from the first check of a real Java, results are read right after start(), without waiting.
 */
#include "game/LaunchStepFixtures.h"

#include "game/PackProfile.h"
#include "launch/LaunchTask.h"
#include "launch/LogModel.h"
#include "game/steps/CheckJava.h"
#include "game/steps/VerifyJavaInstall.h"
#include "javainstall/JavaEnvironment.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifndef QUORVALE_PROBE_JAR_DIR
#define QUORVALE_PROBE_JAR_DIR ""
#endif

namespace {

// Replaces the lookup of helper jar folders, so that the Java check searches the folder the build
// names.
struct JarFolders : JavaEnvironment {
    QStringList folders;
    QStringList jarFolders() const override { return folders; }
};

struct World : game_fixtures::InstanceWorld {
    JarFolders jars;
    // Takes the address of jars, so it has to be declared after it. Members are destroyed in
    // reverse: the task first, then this guard, then jars, and last the base with the instance the
    // task was created for.
    JavaEnvironment::Scoped guard{ &jars };
    std::unique_ptr<LaunchTask> task;

    World()
    {
        global->registerSetting("OverrideJavaLocation", false);
        jars.folders = { QString(QUORVALE_PROBE_JAR_DIR) };
    }
    // A resolved game list declaring these Java majors.
    void declareMajors(const QList<int>& majors)
    {
        // Both files must be on disk before the reload at the end, and uid and version have to
        // agree between them. For the majors 17 and 21 the patch holds "compatibleJavaMajors":
        // [17, 21].
        QJsonArray list;
        for (int major : majors)
            list.append(major);
        TestFiles::write(instance->instanceRoot() + "/patches/net.minecraft.json",
                         QJsonDocument(QJsonObject{ { "formatVersion", 1 }, { "uid", "net.minecraft" }, { "version", "1.21.11" },
                                                    { "compatibleJavaMajors", list } })
                             .toJson());
        TestFiles::write(instance->instanceRoot() + "/vrk-pack.json",
                         game_fixtures::componentFile(QJsonArray{ game_fixtures::component("net.minecraft", "1.21.11") }));
        instance->getPackProfile()->reload(Net::Mode::Offline);
    }
    QStringList lines() { return game_fixtures::logLines(task.get()); }
};

}  // namespace

class JavaStepsTest : public QObject {
    Q_OBJECT
private slots:
    void missingJava_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("executableFile");
        QTest::newRow("nowhere") << "/nonexistent/java" << false;
        // With true the given path is replaced by a file written with mode 0644: it exists but has
        // no execute bit, and has to be reported just like a missing one.
        QTest::newRow("not executable") << "plain-file" << true;
    }
    void missingJava()
    {
        QFETCH(QString, path);
        QFETCH(bool, executableFile);
        World world;
        if (executableFile) {
            path = world.dir.path() + "/java";
            QVERIFY(TestFiles::write(path, "x", 0644));
        }
        world.global->set("JavaPath", path);
        world.task = LaunchTask::create(world.instance.get());
        world.task->appendStep(shared_qobject_ptr<LaunchStep>(new CheckJava(world.task.get())));
        world.task->start();
        QCOMPARE(world.task->failReason(), QString("Java path is not valid."));
        QCOMPARE(world.lines(), QStringList{ "The Java binary \"" + path + "\" couldn't be found. Please set up Java in the settings." });
    }

    void realJavaIsCheckedOnce()
    {
        const QString java = QStandardPaths::findExecutable("java");
        if (java.isEmpty() || !QFile::exists(QString(QUORVALE_PROBE_JAR_DIR) + "/RuntimeProbe.jar"))
            QSKIP("needs a JDK and the built probe jar");
        World world;
        world.global->set("JavaPath", "java");
        // Starting from a cleared signature, the first run is expected to start the checker and to
        // store the signature and the version, which lets the second run skip it.
        world.global->set("JavaSignature", "");
        auto task = LaunchTask::create(world.instance.get());
        world.task = std::move(task);
        world.task->appendStep(shared_qobject_ptr<LaunchStep>(new CheckJava(world.task.get())));
        QSignalSpy finished(world.task.get(), &Task::finished);
        world.task->start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        QVERIFY2(world.task->wasSuccessful(), qPrintable(world.task->failReason()));
        QStringList lines = world.lines();
        QCOMPARE(lines.at(0), "Java path is:\n  " + java);
        QVERIFY(lines.contains("Checking Java version..."));
        QVERIFY(!world.global->get("JavaSignature").toString().isEmpty());
        QVERIFY(!world.global->get("JavaVersion").toString().isEmpty());

        // The same binary again: no checker run.
        auto second = LaunchTask::create(world.instance.get());
        second->appendStep(shared_qobject_ptr<LaunchStep>(new CheckJava(second.get())));
        second->start();
        QVERIFY(second->wasSuccessful());
        // lines() reads world.task, so the second task has to move in before its log can be
        // compared. The first task is destroyed here.
        world.task = std::move(second);
        lines = world.lines();
        QVERIFY(!lines.contains("Checking Java version..."));
        QVERIFY(lines.last().startsWith("Java is version "));
    }

    void signature()
    {
        // The number in decimal is followed directly by the path, without a separator, before
        // hashing. Another format would no longer match the signatures already stored in settings.
        QCOMPARE(CheckJava::javaSignature(123, "/usr/bin/java"),
                 QString(QCryptographicHash::hash("123/usr/bin/java", QCryptographicHash::Sha1).toHex()));
    }

    void compatibility_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("ignore");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QStringList>("lines");
        const QStringList incompatible{ "This instance is not compatible with Java version 8.\nPlease switch to one of the following Java "
                                        "versions for this instance:",
                                        "Java version 17", "Java version 21",
                                        "Go to instance Java settings to change your Java version or disable the Java compatibility check "
                                        "if you know what you're doing." };
        // The old version scheme counts by its second number, so 1.8.0_402 is major 8. It passes
        // in this row because the instance declares no majors to compare it with.
        QTest::newRow("no majors declared") << "1.8.0_402" << false << true << QStringList{};
        QTest::newRow("compatible") << "21.0.2" << false << true << QStringList{};
        QTest::newRow("old java") << "1.8.0_402" << false << false << incompatible;
        QTest::newRow("old java ignored") << "1.8.0_402" << true << true
                                          << QStringList{ "Java major version is incompatible. Things might break.\n" };
        QStringList unparsed = incompatible;
        // A version that cannot be parsed counts as major 0. That is neither 17 nor 21, so the
        // same message appears with 0 in place of 8.
        unparsed[0].replace("version 8.", "version 0.");
        QTest::newRow("nothing recorded") << "" << false << false << unparsed;
    }
    void compatibility()
    {
        QFETCH(QString, version);
        QFETCH(bool, ignore);
        World world;
        world.global->set("JavaVersion", version);
        world.global->set("IgnoreJavaCompatibility", ignore);
        // The row is recognised by its name: renamed in one place only, it would get majors
        // declared and fail. Wrapping the literal in a QByteArray compares the text, not two
        // pointers.
        if (QTest::currentDataTag() != QByteArray("no majors declared"))
            world.declareMajors({ 17, 21 });
        auto task = LaunchTask::create(world.instance.get());
        world.task = std::move(task);
        world.task->appendStep(shared_qobject_ptr<LaunchStep>(new VerifyJavaInstall(world.task.get())));
        world.task->start();
        QTEST(world.task->wasSuccessful(), "succeeds");
        QTEST(world.lines(), "lines");
    }

    void thirtyTwoBitMemory_data()
    {
        QTest::addColumn<int>("maxMem");
        QTest::addColumn<bool>("warned");
        // The limit lies between the two rows: 2048 is still accepted silently for a 32-bit Java,
        // 2049 is the first value to be logged. The step succeeds either way, so the warning does
        // not stop a launch.
        QTest::newRow("2048") << 2048 << false;
        QTest::newRow("2049") << 2049 << true;
    }
    void thirtyTwoBitMemory()
    {
        QFETCH(int, maxMem);
        World world;
        world.global->set("JavaArchitecture", "32");
        world.global->set("MaxMemAlloc", maxMem);
        auto task = LaunchTask::create(world.instance.get());
        world.task = std::move(task);
        world.task->appendStep(shared_qobject_ptr<LaunchStep>(new VerifyJavaInstall(world.task.get())));
        world.task->start();
        QVERIFY(world.task->wasSuccessful());
        QTEST(!world.lines().isEmpty(), "warned");
    }
};

QTEST_GUILESS_MAIN(JavaStepsTest)
#include "JavaStepsTest.moc"
