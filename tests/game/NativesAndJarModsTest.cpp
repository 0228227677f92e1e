/*
 * Builds small zip files in temporary folders and puts them through native extraction and jar
 * modding, checking both the reported result and what is left on disk. Some tests call
 * extractJars() or createModdedJar() directly and read the returned value. Others put the steps
 * into a LaunchTask, where the outcome arrives through signals and the written files last only
 * until the chain ends. Tests that look at step output therefore hold the chain open with a
 * further step, check, and then let it finish.
 */
#include "game/LaunchStepFixtures.h"

#include "core/archives/ArchiveReader.h"
#include "core/archives/ArchiveWriter.h"
#include "core/archives/ModdedJar.h"
#include "core/settings/INISettingsObject.h"
#include "support/TestFiles.h"
#include "launch/LaunchTask.h"
#include "game/steps/ExtractNatives.h"
#include "game/steps/ModMinecraftJar.h"
#include "game/PackProfile.h"
#include "support/LaunchFixtures.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One archive member. An empty linkTarget makes it a regular file holding data; otherwise it
// becomes a link and data is ignored.
struct Entry {
    QString name;
    QByteArray data;
    QString linkTarget;
};

// Writes the entries in the order given and returns path only when each add and the final close
// succeeded. Failure gives an empty string, which callers can test with isEmpty().
QString makeJar(const QString& path, const QList<Entry>& entries)
{
    VRKZip::ArchiveWriter writer(path);
    if (!writer.open())
        return {};
    for (const auto& entry : entries) {
        const auto added = entry.linkTarget.isEmpty() ? writer.addFile(entry.name, entry.data) : writer.addLink(entry.name, entry.linkTarget);
        if (!added)
            return {};
    }
    return writer.close() ? path : QString();
}

// The names in an archive.
QStringList entryNames(const QString& path)
{
    // A read error is added to the list as an "ERROR: " item instead of being dropped, so a
    // comparison against expected names fails and prints the reason. Sorting keeps the result
    // independent of the order in the archive.
    QStringList names;
    VRKZip::ArchiveReader reader(path);
    const auto walked = reader.parse([&](VRKZip::ArchiveReader::File* file) -> std::expected<void, QString> {
        names << file->filename();
        // The contents aren't needed, so skip() passes over them to the next entry; its own error
        // ends the walk.
        return file->skip();
    });
    if (!walked)
        names << "ERROR: " + walked.error();
    names.sort();
    return names;
}

// An instance whose native jars are given by the test.
class NativesInstance : public MinecraftInstance {
public:
    using MinecraftInstance::MinecraftInstance;
    // Stands in for the list the base class would supply. Fill it before the step starts, since
    // nativeJars() hands out whatever it holds at that moment.
    QStringList natives;
    QStringList nativeJars() override { return natives; }
};

}  // namespace

class NativesAndJarModsTest : public QObject {
    Q_OBJECT
private slots:
    void extractsNatives_data()
    {
        QTest::addColumn<bool>("rule");
        QTest::addColumn<QStringList>("files");
        // With the rule on, "a.jnilib" comes out as "a.dylib" while "b.JNILIB" keeps its name: the
        // suffix match is case sensitive. With it off, both names stay. The lists are in sorted
        // order, capitals first, to match the sorted result below.
        QTest::newRow("java 8 or later") << true << QStringList{ "META-INF/MANIFEST.MF", "a.dylib", "b.JNILIB", "libfoo.so" };
        QTest::newRow("java 7") << false << QStringList{ "META-INF/MANIFEST.MF", "a.jnilib", "b.JNILIB", "libfoo.so" };
    }
    void extractsNatives()
    {
        QFETCH(bool, rule);
        QTemporaryDir dir;
        const QString jar = makeJar(dir.path() + "/natives-linux.jar", { { "libfoo.so", "elf", {} },
                                                                         { "META-INF/MANIFEST.MF", "m", {} },
                                                                         { "a.jnilib", "mac", {} },
                                                                         { "b.JNILIB", "mac", {} } });
        QVERIFY(!jar.isEmpty());
        const QString natives = dir.path() + "/inst/natives";
        QVERIFY(QDir().mkpath(natives));
        QVERIFY(ExtractNatives::extractJars({ jar }, natives, rule).has_value());
        // Items ending in a slash, such as the META-INF folder, are left out so that only
        // extracted files are compared.
        QStringList files;
        for (const QString& file : TestFiles::tree(natives))
            if (!file.endsWith('/'))
                files << file;
        files.sort();
        QTEST(files, "files");
    }

    void hostileJarsAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("link");
        // From inst/natives, both "../escaped.so" and "lib/../../escaped.so" resolve to
        // inst/escaped.so; the second shows that a leading folder name doesn't hide the step up.
        QTest::newRow("parent step") << "../escaped.so" << "";
        QTest::newRow("deep parent step") << "lib/../../escaped.so" << "";
        QTest::newRow("absolute") << "/tmp/quorvale-natives-escape.so" << "";
        QTest::newRow("link out") << "link.so" << "/etc/passwd";
        // The link's target counts as well as its name: "up" lies inside the folder, but "../.."
        // from inst/natives points at the temporary folder itself.
        QTest::newRow("link up") << "up" << "../..";
    }
    void hostileJarsAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, link);
        QTemporaryDir dir;
        // The data "x" is used only in rows without a link, because makeJar() writes a link
        // whenever a target is given.
        const QString jar = makeJar(dir.path() + "/evil.jar", { { name, "x", link } });
        QVERIFY(!jar.isEmpty());
        // Nested two levels deep, so a file one or two steps up would still land inside the
        // temporary folder, where the checks below look for it.
        const QString natives = dir.path() + "/inst/natives";
        QVERIFY(QDir().mkpath(natives));
        const auto result = ExtractNatives::extractJars({ jar }, natives, true);
        QVERIFY(!result.has_value());
        // The error starts with the jar and the destination and ends with the cause, so both ends
        // are checked and the middle is left open.
        QVERIFY2(result.error().startsWith(QString("Couldn't extract native jar '%1' to destination '%2': ").arg(jar, natives)),
                 qPrintable(result.error()));
        QVERIFY2(result.error().endsWith("File is outside root"), qPrintable(result.error()));
        QVERIFY(!QFile::exists(dir.path() + "/inst/escaped.so"));
        QVERIFY(!QFile::exists(dir.path() + "/escaped.so"));
        QVERIFY(!QFile::exists("/tmp/quorvale-natives-escape.so"));
        QVERIFY(!QFileInfo(natives + "/link.so").isSymLink() || !QFileInfo(natives + "/link.so").exists());
    }

    // Jars are taken in list order and the first failure ends the run, so "good.so" must not
    // appear although its jar is sound.
    void laterJarsNotExtractedAfterFailure()
    {
        QTemporaryDir dir;
        const QString bad = makeJar(dir.path() + "/bad.jar", { { "../x.so", "x", {} } });
        const QString good = makeJar(dir.path() + "/good.jar", { { "good.so", "x", {} } });
        const QString natives = dir.path() + "/natives";
        QVERIFY(QDir().mkpath(natives));
        QVERIFY(!ExtractNatives::extractJars({ bad, good }, natives, true).has_value());
        QVERIFY(!QFile::exists(natives + "/good.so"));
    }

    // Jar mods need a game jar to lay over; without one the step says why.
    void jarModsWithoutGameJarFail_data()
    {
        QTest::addColumn<bool>("customJar");
        QTest::addColumn<QString>("why");
        QTest::newRow("no game jar") << false << "the instance has no game jar to add the jar mods to";
        // Only the start of the message is given, which is enough because the test compares with
        // startsWith().
        QTest::newRow("game jar file missing") << true << "the game jar ";
    }
    void jarModsWithoutGameJarFail()
    {
        QFETCH(bool, customJar);
        QFETCH(QString, why);
        game_fixtures::InstanceWorld world;
        PackProfile* list = world.instance->getPackProfile();
        QVERIFY(bool(list->load()));
        list->installJarMods({ makeJar(world.dir.path() + "/mod.jar", { { "mod.class", "x", {} } }) });
        if (customJar) {
            // Installing copies the jar into the instance's local library as customjar-1.jar.
            // Deleting that copy leaves a profile that names a game jar which isn't on disk,
            // unlike the other row, where no game jar is named at all.
            list->installCustomJar(makeJar(world.dir.path() + "/game.jar", { { "game.class", "x", {} } }));
            const QString copied = QDir(world.instance->getLocalLibraryPath()).absoluteFilePath("customjar-1.jar");
            QVERIFY(QFile::remove(copied));
        }
        auto task = LaunchTask::create(world.instance.get());
        task->appendStep(shared_qobject_ptr<LaunchStep>(new ModMinecraftJar(task.get())));
        // Connected before start(), so a failure reported during that call is counted too. The
        // wait below covers one that arrives later through the event loop.
        QSignalSpy failed(task.get(), &Task::failed);
        task->start();
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
        const QString reason = failed.first().first().toString();
        QVERIFY2(reason.startsWith("Failed to create the custom Minecraft jar file: " + why), qPrintable(reason));
        QVERIFY(!QFile::exists(world.instance->binRoot() + "/minecraft.jar"));
    }

    // Both steps come back to the caller's loop before their files are written, end with
    // the files in place, and end aborted when the launch is aborted meanwhile; the chain's
    // end removes what they wrote.
    void stepsWorkOffTheThread_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("abort");
        QTest::newRow("modded jar") << "jar" << false;
        QTest::newRow("modded jar, aborted") << "jar" << true;
        QTest::newRow("natives") << "natives" << false;
        QTest::newRow("natives, aborted") << "natives" << true;
    }
    void stepsWorkOffTheThread()
    {
        QFETCH(QString, step);
        QFETCH(bool, abort);
        QTemporaryDir dir;
        auto global = game_fixtures::makeGlobalSettings(dir.path() + "/global.cfg");
        const QString folder = game_fixtures::makeInstanceFolder(dir.path(), "inst", game_fixtures::componentFile({}));
        // The subclass lets the natives rows name their own jar without any library having to be
        // resolved.
        NativesInstance instance(global.get(), std::make_shared<INISettingsObject>(folder + "/instance.cfg"), folder);
        const QString jar = instance.binRoot() + "/minecraft.jar";
        const QString natives = instance.getNativePath();
        if (step == "jar") {
            PackProfile* list = instance.getPackProfile();
            QVERIFY(bool(list->load()));
            list->installJarMods({ makeJar(dir.path() + "/mod.jar", { { "mod.class", "m", {} } }) });
            // META-INF/SIG.SF is there to be dropped: the finished jar is expected to hold only
            // game.class and mod.class.
            list->installCustomJar(makeJar(dir.path() + "/game.jar", { { "game.class", "g", {} }, { "META-INF/SIG.SF", "s", {} } }));
        } else {
            instance.natives = { makeJar(dir.path() + "/natives-linux.jar", { { "libfoo.so", "elf", {} }, { "libbar.so", "elf", {} } }) };
        }
        // The step is built by a callback because its constructor needs the task, which the run
        // supplies.
        game_fixtures::FileStepRun run(&instance, [&step](LaunchTask* task) -> LaunchStep* {
            if (step == "jar")
                return new ModMinecraftJar(task);
            return new ExtractNatives(task);
        });
        QVERIFY(run.start(abort));
        // Shows that start() returned with the step still at work, so the caller's thread was not
        // held up by the file work.
        QVERIFY(run.runningAfterStart);
        if (abort) {
            // Only one of the two outputs could have been written in a given row; checking both
            // keeps the branch the same for each step.
            QVERIFY(run.endedAborted());
            QVERIFY(!QFile::exists(jar));
            QVERIFY(!QFile::exists(natives + "/libfoo.so"));
            return;
        }
        QVERIFY(run.step->wasSuccessful());
        // Once the journal has this entry the chain is past the tested step and held at the next.
        // The output must be read now, because finish() lets the chain end and the files are
        // removed.
        QTRY_VERIFY(run.journal.contains("hold:start"));
        if (step == "jar") {
            QCOMPARE(entryNames(jar), QStringList({ "game.class", "mod.class" }));
        } else {
            QCOMPARE(TestFiles::read(natives + "/libfoo.so"), QByteArray("elf"));
            QCOMPARE(TestFiles::read(natives + "/libbar.so"), QByteArray("elf"));
        }
        QVERIFY(run.finish());
        QVERIFY(run.task->wasSuccessful());
        QVERIFY(!QFile::exists(jar));
        // The natives folder itself goes too, not just the files in it.
        QVERIFY(!QDir(natives).exists());
    }

    // The work stops at its next check once cancelled, leaving nothing behind.
    void cancelledWorkLeavesNothing()
    {
        QTemporaryDir dir;
        const QString natives = dir.path() + "/natives";
        QVERIFY(QDir().mkpath(natives));
        const QString nativeJar = makeJar(dir.path() + "/n.jar", { { "libfoo.so", "elf", {} } });
        // The callback answers true from its first call, so the work is cancelled before the
        // library is written.
        const auto extracted = ExtractNatives::extractJars({ nativeJar }, natives, true, [] { return true; });
        QVERIFY(!extracted.has_value());
        QVERIFY(!QFile::exists(natives + "/libfoo.so"));

        const QString game = makeJar(dir.path() + "/game.jar", { { "game.class", "g", {} } });
        const QString mod = makeJar(dir.path() + "/mod.jar", { { "mod.class", "m", {} } });
        const QString out = dir.path() + "/minecraft.jar";
        // Counts the callback's calls: the first gives 1 > 1, false, and work goes on; the second
        // gives 2 > 1, true, and it stops. The output jar has been begun by then, so its absence
        // below shows that a partial one is removed.
        int checks = 0;
        // Cancelled after the first entry.
        const auto built = VRKZip::createModdedJar(game, out, { { QFileInfo(mod), VRKZip::JarModLayout::ZipFile, true } },
                                                   [&checks] { return ++checks > 1; });
        QCOMPARE(built.error(), QStringLiteral("Cancelled"));
        QVERIFY(!QFile::exists(out));
    }

    // With no jar mods the step leaves an existing minecraft.jar alone while the chain runs, yet
    // the chain's end still removes it.
    void noJarModsLeavesStaleJarUntilEnd()
    {
        game_fixtures::InstanceWorld world;
        const QString stale = world.instance->binRoot() + "/minecraft.jar";
        QVERIFY(TestFiles::write(stale, "old"));
        auto task = LaunchTask::create(world.instance.get());
        QStringList journal;
        task->appendStep(shared_qobject_ptr<LaunchStep>(new ModMinecraftJar(task.get())));
        // Appended after the jar step and waits for proceed(), which keeps the chain open long
        // enough to see the old jar still in place.
        auto hold = launchtest::addStep(task.get(), "game", launchtest::Outcome::AskGoAhead, &journal);
        task->start();
        QVERIFY(QFile::exists(stale));
        // No event loop runs between this call and the checks, so the held step, the chain's end
        // and the removal all have to happen within it.
        task->proceed();
        QVERIFY(task->wasSuccessful());
        QVERIFY(!QFile::exists(stale));
    }
};

// A core application is enough here: the tests need an event loop but no images or windows.
QTEST_GUILESS_MAIN(NativesAndJarModsTest)
#include "NativesAndJarModsTest.moc"
