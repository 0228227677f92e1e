/*
 * Builds launch profiles by applying small version files one after another and checks what each
 * kind of field does when files overlap. Depending on the field, a later file replaces the value,
 * adds to it, moves entries or is ignored, so the order of the applyTo calls is part of each case.
 * Fixtures are inline JSON read by a helper, and the linux64() context decides which rules and
 * natives match. The last test turns a finished profile into the jar and native paths for a
 * launch.
 */
#include "ProblemSeverityMetaType.h"
#include "RuntimeContexts.h"

#include "meta/LaunchProfile.h"
#include "meta/VersionFileFormat.h"

#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A fixture that cannot be read ends the whole test program through qFatal, so callers can use the
// returned pointer without a check.
VersionFile::Ptr file(const QByteArray& json)
{
    auto read = versionFileFromJson(QJsonDocument::fromJson(json), QStringLiteral("t"), false);
    if (!read)
        qFatal("bad fixture: %s", qPrintable(read.error()));
    return *read;
}

// Keeps the list's order, so comparing the result checks positions as well as content.
QStringList names(const QList<Library::Ptr>& list)
{
    QStringList out;
    for (const auto& library : list)
        out << library->name.serialize();
    return out;
}

} // namespace

class LaunchProfileTest : public QObject {
    Q_OBJECT

private slots:
    void scalarsKeepEarlierValueWhenEmpty()
    {
        LaunchProfile profile;
        file(R"({"uid":"net.minecraft","version":"1.21.11","type":"release","mainClass":"net.minecraft.client.main.Main",
                 "appletClass":"A","minecraftArguments":"--x","compatibleJavaName":"delta","compatibleJavaMajors":[21]})")
            ->applyTo(&profile, linux64());
        // This file names no version, type or main class, so the values from the first file must
        // remain.
        file(R"({"uid":"net.fabricmc.fabric-loader","compatibleJavaMajors":[21,22]})")->applyTo(&profile, linux64());
        QCOMPARE(profile.getMinecraftVersion(), QStringLiteral("1.21.11"));
        QCOMPARE(profile.getMinecraftVersionType(), QStringLiteral("release"));
        QCOMPARE(profile.getMainClass(), QStringLiteral("net.minecraft.client.main.Main"));
        QCOMPARE(profile.getAppletClass(), QStringLiteral("A"));
        QCOMPARE(profile.getMinecraftArguments(), QStringLiteral("--x"));
        QCOMPARE(profile.getCompatibleJavaName(), QStringLiteral("delta"));
        // Java majors are appended without removing repeats: 21 followed by 21 and 22 gives three
        // entries.
        QCOMPARE(profile.getCompatibleJavaMajors(), (QList<qint32>{21, 21, 22}));
    }

    void gameFieldsOnlyFromTheGame()
    {
        LaunchProfile profile;
        // The "version" key decides here; the "id" beside it has no effect on the profile.
        file(R"({"uid":"net.minecraft","version":"1.21.11","id":"ignored","type":"release"})")->applyTo(&profile, linux64());
        // Version, type and asset index are all filled in, but the uid is not net.minecraft, so
        // none of them may reach the profile.
        file(R"({"uid":"net.fabricmc.intermediary","version":"9.9","type":"snapshot",
                 "assetIndex":{"id":"x","sha1":"a","size":1,"totalSize":1,"url":"u"}})")
            ->applyTo(&profile, linux64());
        QCOMPARE(profile.getMinecraftVersion(), QStringLiteral("1.21.11"));
        QCOMPARE(profile.getMinecraftVersionType(), QStringLiteral("release"));
        // No asset index named by the game: the legacy one stands in.
        QCOMPARE(profile.getMinecraftAssets()->id, QStringLiteral("legacy"));
        QVERIFY(!profile.getMinecraftAssets()->known);
    }

    void loaderOverridesGame()
    {
        LaunchProfile profile;
        file(R"({"uid":"net.minecraft","mainClass":"game.Main","mainJar":{"name":"com.mojang:minecraft:1.21.11:client"}})")
            ->applyTo(&profile, linux64());
        file(R"({"uid":"loader","mainClass":"loader.Main"})")->applyTo(&profile, linux64());
        QCOMPARE(profile.getMainClass(), QStringLiteral("loader.Main"));
        // The loader file names no main jar, so the game's stays until the third file brings its
        // own.
        QCOMPARE(profile.getMainJar()->name.artifact, QStringLiteral("minecraft"));
        file(R"({"uid":"other","mainJar":{"name":"other:jar:1"}})")->applyTo(&profile, linux64());
        QCOMPARE(profile.getMainJar()->name.serialize(), QStringLiteral("other:jar:1"));
    }

    void tweakersMoveToTheEnd()
    {
        LaunchProfile profile;
        file(R"({"uid":"a","+tweakers":["A","B"]})")->applyTo(&profile, linux64());
        // The list starts as A, B. C is added at the end, then A is taken from the front and added
        // again, which gives B, C, A.
        file(R"({"uid":"b","+tweakers":["C","A"]})")->applyTo(&profile, linux64());
        QCOMPARE(profile.getTweakers(), (QStringList{"B", "C", "A"}));
    }

    void librariesReplacedByName_data()
    {
        // Each row is the second file, applied over asm 9.8 and loader 1 in that order.
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QStringList>("libraries");
        QTest::newRow("lower version ignored") << QByteArray(R"({"uid":"b","libraries":[{"name":"org.ow2.asm:asm:9.1"}]})")
                                               << QStringList{"org.ow2.asm:asm:9.8", "net.fabricmc:loader:1"};
        // The @zip extension does not make it a different library, so with equal versions the
        // entry already there stays.
        QTest::newRow("equal version ignored") << QByteArray(R"({"uid":"b","libraries":[{"name":"org.ow2.asm:asm:9.8@zip"}]})")
                                               << QStringList{"org.ow2.asm:asm:9.8", "net.fabricmc:loader:1"};
        // Version parts compare as numbers: 10 is above 8, although "9.10" sorts before "9.8" as
        // text. The new entry takes over the first position, so the order of the list does not
        // change.
        QTest::newRow("higher version replaces in place")
            << QByteArray(R"({"uid":"b","libraries":[{"name":"org.ow2.asm:asm:9.10"}]})")
            << QStringList{"org.ow2.asm:asm:9.10", "net.fabricmc:loader:1"};
        // The classifier is part of a library's identity, so the lower version 9.1 is added beside
        // 9.8 instead of being compared with it.
        QTest::newRow("other classifier added")
            << QByteArray(R"({"uid":"b","libraries":[{"name":"org.ow2.asm:asm:9.1:sources"}]})")
            << QStringList{"org.ow2.asm:asm:9.8", "net.fabricmc:loader:1", "org.ow2.asm:asm:9.1:sources"};
        // The higher version would win, but its rule allows osx alone, so under linux64() it is
        // dropped before any replacement.
        QTest::newRow("excluded by rules")
            << QByteArray(R"({"uid":"b","libraries":[{"name":"org.ow2.asm:asm:9.10","rules":[{"action":"allow","os":{"name":"osx"}}]}]})")
            << QStringList{"org.ow2.asm:asm:9.8", "net.fabricmc:loader:1"};
    }

    void librariesReplacedByName()
    {
        QFETCH(QByteArray, second);
        QFETCH(QStringList, libraries);
        LaunchProfile profile;
        file(R"({"uid":"a","libraries":[{"name":"org.ow2.asm:asm:9.8"},{"name":"net.fabricmc:loader:1"}]})")
            ->applyTo(&profile, linux64());
        file(second)->applyTo(&profile, linux64());
        QCOMPARE(names(profile.getLibraries()), libraries);
    }

    void profileKeepsCopies()
    {
        auto source = file(R"({"uid":"a","libraries":[{"name":"g:a:1","VRK-displayname":"Shown"}]})");
        LaunchProfile profile;
        source->applyTo(&profile, linux64());
        const auto& kept = profile.getLibraries().at(0);
        // The profile holds its own object, not the one in the source file, and the display name
        // override is not carried into that copy.
        QVERIFY(kept != source->libraries.at(0));
        QVERIFY(kept->displayNameOverride.isEmpty());
    }

    void nativesSeparated()
    {
        LaunchProfile profile;
        // The two lwjgl entries share one name, yet the one with natives goes to its own list and
        // does not replace the plain one. Among maven files and agents, entries with natives are
        // left out.
        file(R"({"uid":"a","libraries":[{"name":"org.lwjgl:lwjgl:3.3.3"},
                                      {"name":"org.lwjgl:lwjgl:3.3.3","natives":{"linux":"natives-linux"}}],
                 "mavenFiles":[{"name":"m:plain:1"},{"name":"m:native:1","natives":{"linux":"n"}}],
                 "+agents":[{"name":"ag:plain:1"},{"name":"ag:native:1","natives":{"linux":"n"}}]})")
            ->applyTo(&profile, linux64());
        QCOMPARE(names(profile.getLibraries()), QStringList{"org.lwjgl:lwjgl:3.3.3"});
        QCOMPARE(profile.getNativeLibraries().size(), 1);
        QVERIFY(profile.getNativeLibraries().at(0)->isNative());
        QCOMPARE(names(profile.getMavenFiles()), QStringList{"m:plain:1"});
        QCOMPARE(profile.getAgents().size(), 1);
        QCOMPARE(profile.getAgents().at(0).library->name.artifact, QStringLiteral("plain"));
    }

    void jarModsAndModsIgnoreRules()
    {
        LaunchProfile profile;
        // This fragment is spliced into both entries below. It allows osx alone, so a list that
        // honoured rules would come out empty under linux64().
        const QByteArray rules = R"("rules":[{"action":"allow","os":{"name":"osx"}}])";
        file(R"({"uid":"a","jarMods":[{"name":"j:a:1",)" + rules + R"(}],"mods":[{"name":"m:a:2",)" + rules + "}]}")
            ->applyTo(&profile, linux64());
        QCOMPARE(profile.getJarMods().size(), 1);
        file(R"({"uid":"b","jarMods":[{"name":"j:a:1"}]})")->applyTo(&profile, linux64());
        // The same name is added a second time; jar mods are not merged by name as libraries are.
        QCOMPARE(profile.getJarMods().size(), 2);
    }

    void traitsUnite()
    {
        LaunchProfile profile;
        file(R"({"uid":"a","+traits":["x"]})")->applyTo(&profile, linux64());
        file(R"({"uid":"b","+traits":["y","x"]})")->applyTo(&profile, linux64());
        // x occurs in both files but counts once, leaving x and y. The lookup is case-sensitive,
        // so X is not found.
        QCOMPARE(profile.getTraits().size(), 2);
        QVERIFY(profile.hasTrait(QStringLiteral("y")));
        QVERIFY(!profile.hasTrait(QStringLiteral("X")));
    }

    void severityOnlyRises()
    {
        LaunchProfile profile;
        auto warning = file(R"({"uid":"a"})");
        warning->addProblem(ProblemSeverity::Warning, QStringLiteral("w"));
        auto error = file(R"({"uid":"b"})");
        error->addProblem(ProblemSeverity::Error, QStringLiteral("e"));
        // The files come as warning, error, warning, none. The profile keeps the highest severity
        // met so far, so the last two cannot lower it from Error.
        warning->applyTo(&profile, linux64());
        QCOMPARE(profile.getProblemSeverity(), ProblemSeverity::Warning);
        error->applyTo(&profile, linux64());
        warning->applyTo(&profile, linux64());
        file(R"({"uid":"c"})")->applyTo(&profile, linux64());
        QCOMPARE(profile.getProblemSeverity(), ProblemSeverity::Error);
        // Just the severity moves to the profile; the problem texts stay with the version files.
        QVERIFY(profile.getProblems().isEmpty());
    }

    void libraryFiles_data()
    {
        QTest::addColumn<bool>("withJarMods");
        QTest::addColumn<QString>("javaArchitecture");
        QTest::addColumn<QStringList>("jars");    // relative to the data folder
        QTest::addColumn<QStringList>("natives"); // relative to the data folder

        const QStringList libs{"libraries/g/lib/1/lib-1.jar"};
        // With jar mods the main jar is taken from the bin folder, in place of its path under
        // libraries. In both cases it comes last, after the ordinary libraries.
        QTest::newRow("built jar") << true << "64" << (libs + QStringList{"bin/minecraft.jar"})
                                   << QStringList{"libraries/g/nat/1/nat-1-natives-linux.jar",
                                                  "libraries/g/arch/1/arch-1-natives-64.jar"};
        QTest::newRow("own main jar") << false << "32"
                                      << (libs + QStringList{"libraries/com/mojang/minecraft/1.21.11/minecraft-1.21.11-client.jar"})
                                      << QStringList{"libraries/g/nat/1/nat-1-natives-linux.jar",
                                                     "libraries/g/arch/1/arch-1-natives-32.jar"};
        // Without a bitness the ${arch} placeholder cannot be filled, so that library gives no
        // path. The other native has no placeholder and is still listed.
        QTest::newRow("unknown bitness") << false << ""
                                         << (libs + QStringList{"libraries/com/mojang/minecraft/1.21.11/minecraft-1.21.11-client.jar"})
                                         << QStringList{"libraries/g/nat/1/nat-1-natives-linux.jar"};
    }

    void libraryFiles()
    {
        QFETCH(bool, withJarMods);
        QFETCH(QString, javaArchitecture);
        QFETCH(QStringList, jars);
        QFETCH(QStringList, natives);
        QTemporaryDir dir;
        // The library paths are resolved against the current folder, so it has to be the temporary
        // one before they are compared with absolute paths below it.
        QVERIFY(QDir::setCurrent(dir.path()));
        const QDir data(dir.path());

        LaunchProfile profile;
        // The jar mod is present in each row, so the choice of main jar follows the withJarMods
        // flag and not the content of the list.
        file(R"({"uid":"net.minecraft","mainJar":{"name":"com.mojang:minecraft:1.21.11:client"},
                 "jarMods":[{"name":"j:mod:1"}],
                 "libraries":[{"name":"g:nat:1","natives":{"linux":"natives-linux"}},{"name":"g:lib:1"},
                              {"name":"g:arch:1","natives":{"linux":"natives-${arch}"}}]})")
            ->applyTo(&profile, linux64());
        RuntimeContext context = linux64();
        // This field fills ${arch}: "64" turns natives-${arch} into natives-64.
        context.javaArchitecture = javaArchitecture;
        // The old entry must be gone afterwards, which shows that the call replaces the list
        // instead of adding to it.
        QStringList outJars{QStringLiteral("stale")};
        QStringList outNatives;
        profile.getLibraryFiles(context, outJars, outNatives, QString(), data.filePath(QStringLiteral("bin")), withJarMods);
        // The rows hold relative paths because the temporary folder is not known until the test
        // runs.
        for (QString& path : jars)
            path = data.absoluteFilePath(path);
        for (QString& path : natives)
            path = data.absoluteFilePath(path);
        QCOMPARE(outJars, jars);
        QCOMPARE(outNatives, natives);
    }
};

QTEST_GUILESS_MAIN(LaunchProfileTest)
#include "LaunchProfileTest.moc"
