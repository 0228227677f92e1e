#include "game/LaunchStepFixtures.h"

#include "core/archives/ArchiveWriter.h"
#include "game/launch/LaunchTask.h"
#include "game/steps/ExtractNatives.h"
#include "game/steps/ModMinecraftJar.h"
#include "game/PackProfile.h"
#include "support/LaunchFixtures.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Entry {
    QString name;
    QByteArray data;
    QString linkTarget;
};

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

}  // namespace

class NativesAndJarModsTest : public QObject {
    Q_OBJECT
private slots:
    void extractsNatives_data()
    {
        QTest::addColumn<bool>("rule");
        QTest::addColumn<QStringList>("files");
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
        QTest::newRow("parent step") << "../escaped.so" << "";
        QTest::newRow("deep parent step") << "lib/../../escaped.so" << "";
        QTest::newRow("absolute") << "/tmp/quorvale-natives-escape.so" << "";
        QTest::newRow("link out") << "link.so" << "/etc/passwd";
        QTest::newRow("link up") << "up" << "../..";
    }
    void hostileJarsAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, link);
        QTemporaryDir dir;
        const QString jar = makeJar(dir.path() + "/evil.jar", { { name, "x", link } });
        QVERIFY(!jar.isEmpty());
        const QString natives = dir.path() + "/inst/natives";
        QVERIFY(QDir().mkpath(natives));
        const auto result = ExtractNatives::extractJars({ jar }, natives, true);
        QVERIFY(!result.has_value());
        QVERIFY2(result.error().startsWith(QString("Couldn't extract native jar '%1' to destination '%2': ").arg(jar, natives)),
                 qPrintable(result.error()));
        QVERIFY2(result.error().endsWith("File is outside root"), qPrintable(result.error()));
        QVERIFY(!QFile::exists(dir.path() + "/inst/escaped.so"));
        QVERIFY(!QFile::exists(dir.path() + "/escaped.so"));
        QVERIFY(!QFile::exists("/tmp/quorvale-natives-escape.so"));
        QVERIFY(!QFileInfo(natives + "/link.so").isSymLink() || !QFileInfo(natives + "/link.so").exists());
    }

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
            list->installCustomJar(makeJar(world.dir.path() + "/game.jar", { { "game.class", "x", {} } }));
            const QString copied = QDir(world.instance->getLocalLibraryPath()).absoluteFilePath("customjar-1.jar");
            QVERIFY(QFile::remove(copied));
        }
        auto task = LaunchTask::create(world.instance.get());
        task->appendStep(shared_qobject_ptr<LaunchStep>(new ModMinecraftJar(task.get())));
        QSignalSpy failed(task.get(), &Task::failed);
        task->start();
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
        const QString reason = failed.first().first().toString();
        QVERIFY2(reason.startsWith("Failed to create the custom Minecraft jar file: " + why), qPrintable(reason));
        QVERIFY(!QFile::exists(world.instance->binRoot() + "/minecraft.jar"));
    }

    void noJarModsLeavesStaleJarUntilEnd()
    {
        game_fixtures::InstanceWorld world;
        const QString stale = world.instance->binRoot() + "/minecraft.jar";
        QVERIFY(TestFiles::write(stale, "old"));
        auto task = LaunchTask::create(world.instance.get());
        QStringList journal;
        task->appendStep(shared_qobject_ptr<LaunchStep>(new ModMinecraftJar(task.get())));
        auto hold = launchtest::addStep(task.get(), "game", launchtest::Outcome::AskGoAhead, &journal);
        task->start();
        QVERIFY(QFile::exists(stale));
        task->proceed();
        QVERIFY(task->wasSuccessful());
        QVERIFY(!QFile::exists(stale));
    }
};

QTEST_GUILESS_MAIN(NativesAndJarModsTest)
#include "NativesAndJarModsTest.moc"
