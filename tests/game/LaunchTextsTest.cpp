/*
 * Checks the texts an instance makes for a launch: the game arguments, the Java arguments, the
 * script handed to the launcher part and the description written to the log. Before each test
 * init() builds a fresh instance and installs the services. A test then calls useGame() to write a
 * version file and load it, changes settings where needed, and compares the produced text with the
 * expected one. Sessions and targets in the tables are numbers, turned into objects by sessionOf()
 * and targetOf().
 */
#include "GameFixtures.h"

#include "buildconfig/BuildConfig.h"
#include "content/Mod.h"
#include "content/ModFolderModel.h"
#include "game/GameServices.h"
#include "game/LaunchTokens.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "auth/AuthSession.h"
#include "launch/MinecraftTarget.h"

#include <QSignalSpy>
#include <QTest>

using namespace game_fixtures;

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace launchtextstest {

// Answers from its two fields. The object lives as long as the test class, so what a test writes
// into found stays until init() clears it.
struct LaunchTextsFakeGameServices : GameServices {
    NativeLibraries found;
    // The size maximizedTakesTheProgramsSize() expects to find in the script as "1910x1040".
    QSize maximized{ 1910, 1040 };
    NativeLibraries detectedNativeLibraries() override { return found; }
    QSize maximizedWindowSize() override { return maximized; }
};

// In the script this session appears with the name Player and "-" as its session id, and it adds
// "--demo" to the game arguments.
AuthSessionPtr demo()
{
    auto session = std::make_shared<AuthSession>();
    session->makeDemo("Player", "00000000000000000000000000000001");
    return session;
}

// Without a world name this is a plain server target. With one it carries both, which lets the
// tables check that the server is preferred.
MinecraftTargetPtr server(const QString& address, quint16 port = 25565, const QString& world = {})
{
    auto target = std::make_shared<MinecraftTarget>();
    target->address = address;
    target->port = port;
    target->world = world;
    return target;
}

// An empty address and port 0 leave the world name as the only thing to join.
MinecraftTargetPtr world(const QString& name)
{
    auto target = std::make_shared<MinecraftTarget>();
    target->address.clear();
    target->port = 0;
    target->world = name;
    return target;
}

// Table rows name sessions and targets by number: 0 none, then the kinds below.
AuthSessionPtr sessionOf(int kind)
{
    // Numbers other than 1 and 2 give a null session, which is how a launch without a session is
    // tested.
    return kind == 1 ? signedInSession() : kind == 2 ? demo() : nullptr;
}

// 1 a server, 2 a world with a blank, 3 a server with a world, 4 a world with line breaks.
MinecraftTargetPtr targetOf(int kind)
{
    switch (kind) {
        case 1:
            return server("mc.example.org");
        case 2:
            return world("My World");
        case 3:
            return server("mc.example.org", 25565, "My World");
        case 4:
            // Has a line feed inside and a carriage return at the end, so both characters are
            // tested in one value.
            return world("a\nlaunch\r");
        default:
            return nullptr;
    }
}

}  // namespace launchtextstest

using namespace launchtextstest;

// Holds one fixture at a time, replaced for every test and every table row. The services are a
// member and outlive the object that installs them.
class LaunchTextsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<GameInstanceFixture> f;
    LaunchTextsFakeGameServices services;
    std::unique_ptr<GameServices::Scoped> installed;

    MinecraftInstance* instance() const { return f->instance.get(); }

    // A list of one local game component whose version file holds these keys.
    void useGame(const QJsonObject& extra, const QJsonArray& more = {})
    {
        // The smallest version file the tests need. The texts expected further down repeat its
        // version "1.21.11", its type "release" and its main class.
        QJsonObject game{ { "formatVersion", 1 },
                          { "uid", "net.minecraft" },
                          { "version", "1.21.11" },
                          { "name", "Minecraft" },
                          { "type", "release" },
                          { "mainClass", "net.minecraft.client.main.Main" } };
        // Inserting replaces a key that is already there, so a test can override the defaults
        // above as well as add to them.
        for (auto key = extra.begin(); key != extra.end(); ++key)
            game.insert(key.key(), key.value());
        TestFiles::write(f->folder + "/patches/net.minecraft.json", MetaTree::compact(game));
        QJsonArray components{ component("net.minecraft", "1.21.11") };
        // Further components are whole version files. The uid inside names both the patch file and
        // the entry in the list, so the two always match. They come after the game, in the order
        // given.
        for (const auto& other : more) {
            const QJsonObject file = other.toObject();
            const QString uid = file.value("uid").toString();
            TestFiles::write(f->folder + "/patches/" + uid + ".json", MetaTree::compact(file));
            components.append(component(uid));
        }
        // The patch files have to be on disk by now, because the reload reads them. It is done
        // offline, so nothing is fetched, and the wait makes sure the profile is complete before a
        // test asks for texts.
        f->writeList(components);
        QVERIFY(f->list()->reload(Net::Mode::Offline));
        QVERIFY(waitForUpdate(f->list()));
    }

private slots:
    void init()
    {
        // Runs before each table row too. The fixture comes first, since the settings registered
        // at the end belong to its instance.
        f = std::make_unique<GameInstanceFixture>();
        QVERIFY(f->ok());
        installed = std::make_unique<GameServices::Scoped>(&services);
        // nativeLibraryOverrides() leaves a path here that would otherwise reach the tests after
        // it.
        services.found = {};
        instance()->registerInstanceSettings();
    }

    void cleanup()
    {
        // The reverse of init(): the services are taken out while the instance still exists.
        installed.reset();
        f.reset();
    }

    void tokens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two tokens") << "${a}-${b}" << "A-B";
        // A name that is not in the map becomes nothing, so "x${nope}y" closes up to "xy". Braces
        // without a name, or without an end, are not tokens and stay as written.
        QTest::newRow("unknown vanishes") << "x${nope}y" << "xy";
        QTest::newRow("empty braces stay") << "${}" << "${}";
        QTest::newRow("no token") << "plain text" << "plain text";
        QTest::newRow("unclosed") << "${a" << "${a";
        // The value of "loop" is itself "${a}". A second pass would turn it into "A", so this row
        // fixes that values are put in once and not looked at again.
        QTest::newRow("value with a token is not expanded again") << "${loop}" << "${a}";
    }

    void tokens()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QMap<QString, QString> map{ { "a", "A" }, { "b", "B" }, { "loop", "${a}" } };
        QCOMPARE(replaceLaunchTokens(text, map), expected);
    }

    void gameArguments_data()
    {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QStringList>("traits");
        QTest::addColumn<int>("sessionKind");  // see sessionOf
        QTest::addColumn<int>("targetKind");   // see targetOf
        QTest::addColumn<QStringList>("expected");
        // Two options with a value each, so a missing session shows as empty values at the second
        // and fourth place.
        const QString tpl = "--username ${auth_player_name} --uuid ${auth_uuid}";
        QTest::newRow("session tokens") << tpl << QStringList() << 1 << 0
                                        << QStringList{ "--username", "Steve", "--uuid",
                                                        "0123456789abcdef0123456789abcdef" };
        // Empty values stay as arguments of their own. If they were dropped, "--uuid" would be
        // read as the value of "--username".
        QTest::newRow("no session") << tpl << QStringList() << 0 << 0
                                    << QStringList{ "--username", "", "--uuid", "" };
        // Two tokens within one word stay one argument: "1.21.11" and "release" join to
        // "1.21.11-release".
        QTest::newRow("version pair") << "--version ${version_name}-${version_type}" << QStringList() << 0 << 0
                                      << QStringList{ "--version", "1.21.11-release" };
        QTest::newRow("spaces and empty template") << "   " << QStringList() << 0 << 0 << QStringList();
        QTest::newRow("server") << "" << QStringList() << 0 << 1
                                << QStringList{ "--server", "mc.example.org", "--port", "25565" };
        // The trait changes the form: instead of four arguments there are two, with address and
        // port joined by a colon.
        QTest::newRow("server quick play") << "" << QStringList{ "feature:is_quick_play_multiplayer" } << 0 << 1
                                           << QStringList{ "--quickPlayMultiplayer", "mc.example.org:25565" };
        // A world can only be opened through quick play. Without its trait the target adds
        // nothing, and the launch still goes on.
        QTest::newRow("world without trait") << "" << QStringList() << 0 << 2 << QStringList();
        QTest::newRow("world quick play") << "" << QStringList{ "feature:is_quick_play_singleplayer" } << 0 << 2
                                          << QStringList{ "--quickPlaySingleplayer", "My World" };
        // The target has both a server and a world. Although the trait would allow the world, the
        // server is used, and in its older form because the multiplayer trait is not there.
        QTest::newRow("server wins over world") << "" << QStringList{ "feature:is_quick_play_singleplayer" } << 0 << 3
                                                << QStringList{ "--server", "mc.example.org", "--port", "25565" };
        // The demo flag comes after the target's arguments, not directly after the template's.
        QTest::newRow("demo last") << "--a" << QStringList() << 2 << 1
                                   << QStringList{ "--a", "--server", "mc.example.org", "--port", "25565", "--demo" };
    }

    void gameArguments()
    {
        QFETCH(QString, templateText);
        QFETCH(QStringList, traits);
        QFETCH(int, sessionKind);
        QFETCH(int, targetKind);
        QFETCH(QStringList, expected);
        useGame({ { "minecraftArguments", templateText }, { "+traits", QJsonArray::fromStringList(traits) } });
        QCOMPARE(instance()->minecraftArguments(sessionOf(sessionKind), targetOf(targetKind)), expected);
    }

    void tweakersAndProfileTokens()
    {
        // The first tweaker has a blank in its name and must still arrive as one argument.
        useGame({ { "minecraftArguments", "--gameDir ${game_directory} --assetsDir ${assets_root}" },
                  { "+tweakers", QJsonArray{ "First Tweak", "second.Tweak" } } });
        const QStringList arguments = instance()->minecraftArguments(nullptr, nullptr);
        // Tweakers follow the template's arguments, each behind its own "--tweakClass". Both
        // folders are absolute: the game folder lies in the instance, the assets below the working
        // directory.
        QCOMPARE(arguments, QStringList({ "--gameDir", QDir(f->folder + "/minecraft").absolutePath(), "--assetsDir",
                                          QDir("assets/").absolutePath(), "--tweakClass", "First Tweak",
                                          "--tweakClass", "second.Tweak" }));
        // useGame() names no assets index, so the map falls back to "legacy", and game_assets
        // points to the virtual folder of that index.
        const auto tokens = instance()->profileTokenMap(f->list()->getProfile());
        QCOMPARE(tokens.value("library_directory"), QDir::current().absoluteFilePath("libraries"));
        QCOMPARE(tokens.value("profile_name"), QStringLiteral("inst"));
        QCOMPARE(tokens.value("assets_index_name"), QStringLiteral("legacy"));
        QCOMPARE(tokens.value("game_assets"), QDir("assets/virtual/legacy").absolutePath());
    }

    void heapSizes_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("xms");
        QTest::addColumn<QString>("xmx");
        QTest::newRow("ordered") << 1024 << 4096 << "-Xms1024m" << "-Xmx4096m";
        // Minimum and maximum the wrong way round give the same arguments as the row above: the
        // smaller size goes to -Xms and the larger to -Xmx.
        QTest::newRow("swapped") << 4096 << 1024 << "-Xms1024m" << "-Xmx4096m";
        QTest::newRow("equal") << 2048 << 2048 << "-Xms2048m" << "-Xmx2048m";
    }

    void heapSizes()
    {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(QString, xms);
        QFETCH(QString, xmx);
        useGame({});
        auto s = instance()->settings();
        s->set("OverrideMemory", true);
        s->set("MinMemAlloc", minimum);
        s->set("MaxMemAlloc", maximum);
        const QStringList arguments = instance()->javaArguments();
        const qsizetype at = arguments.indexOf(xms);
        // A missing argument gives -1 and fails here. Zero fails as well, because the language
        // argument has to come first. The maximum must follow directly behind the minimum.
        QVERIFY(at > 0);
        QCOMPARE(arguments.value(at + 1), xmx);
    }

    void javaVersionDecides_data()
    {
        QTest::addColumn<QString>("java");
        QTest::addColumn<int>("permGen");
        QTest::addColumn<bool>("onlineFixes");
        QTest::addColumn<QStringList>("tail");
        // The tail is what follows -Xmx. Java 7 gets a PermSize argument at 128 but none at 64,
        // and Java 8 gets none at 128.
        QTest::newRow("java 7") << "1.7.0_80" << 128 << false << QStringList{ "-XX:PermSize=128m" };
        QTest::newRow("java 7 at 64") << "1.7.0_80" << 64 << false << QStringList();
        QTest::newRow("java 8") << "1.8.0_402" << 128 << true << QStringList();
        // A version that cannot be read is treated like an old Java: the PermSize is passed on,
        // and no "--add-opens" is added although the fixes are on.
        QTest::newRow("unparsable") << "garbage" << 256 << true << QStringList{ "-XX:PermSize=256m" };
        // The opened package needs both a newer Java and the fixes. The Java 8 row has the fixes
        // without it, and the row below has Java 17 without it.
        QTest::newRow("java 17 with fixes") << "17.0.9" << 128 << true
                                            << QStringList{ "--add-opens", "java.base/java.net=ALL-UNNAMED" };
        QTest::newRow("java 17 without fixes") << "17.0.9" << 128 << false << QStringList();
    }

    void javaVersionDecides()
    {
        QFETCH(QString, java);
        QFETCH(int, permGen);
        QFETCH(bool, onlineFixes);
        QFETCH(QStringList, tail);
        // Every row has this trait, so whether the fixes apply depends on the setting alone, as
        // the last check confirms.
        useGame({ { "+traits", QJsonArray{ "legacyServices" } } });
        auto s = instance()->settings();
        s->set("JavaVersion", java);
        s->set("OverrideMemory", true);
        s->set("PermGen", permGen);
        s->set("OverrideLegacySettings", true);
        s->set("OnlineFixes", onlineFixes);
        const QStringList arguments = instance()->javaArguments();
        // Taking everything behind -Xmx makes an unexpected extra argument fail too. If -Xmx were
        // missing, the index would be -1 and the whole list would be compared, which matches no
        // row.
        const qsizetype heap = arguments.indexOf(QRegularExpression("-Xmx.*"));
        QCOMPARE(arguments.mid(heap + 1), tail);
        QCOMPARE(instance()->shouldApplyOnlineFixes(), onlineFixes);
    }

    void xrandrDecidesForLwjgl2_data()
    {
        QTest::addColumn<QString>("lwjgl");
        QTest::addColumn<bool>("xrandr");
        QTest::addColumn<bool>("disabled");
        // The argument is needed only for LWJGL 2 without the tool. The third row shows that LWJGL
        // 3 does not get it even when the tool is absent.
        QTest::newRow("lwjgl 2 without xrandr") << "org.lwjgl" << false << true;
        QTest::newRow("lwjgl 2 with xrandr") << "org.lwjgl" << true << false;
        QTest::newRow("lwjgl 3 without xrandr") << "org.lwjgl3" << false << false;
    }

    void xrandrDecidesForLwjgl2()
    {
        QFETCH(QString, lwjgl);
        QFETCH(bool, xrandr);
        QFETCH(bool, disabled);
        useGame({}, { QJsonObject{ { "formatVersion", 1 }, { "uid", lwjgl }, { "version", "1" } } });
        const QString bin = f->env.path() + "/bin";
        QDir().mkpath(bin);
        // The file must be executable, since a search for programs skips files that are not. Its
        // content does not matter here.
        if (xrandr)
            QVERIFY(TestFiles::write(bin + "/xrandr", "#!/bin/sh\n", 0755));
        const QByteArray previous = qgetenv("PATH");
        // PATH holds only this folder, so an xrandr installed on the machine running the test
        // cannot change the result.
        qputenv("PATH", bin.toUtf8());
        const QStringList arguments = instance()->javaArguments();
        // Put back before the comparison, because a failed QCOMPARE leaves the function at once
        // and the later tests would run with the short PATH.
        qputenv("PATH", previous);
        QCOMPARE(arguments.contains("-DLWJGL_DISABLE_XRANDR=true"), disabled);
        // Second in the list, directly behind the language argument that extraArgumentsInOrder()
        // expects first.
        if (disabled)
            QCOMPARE(arguments.at(1), QStringLiteral("-DLWJGL_DISABLE_XRANDR=true"));
    }

    void extraArgumentsInOrder()
    {
        // One entry of each kind, in twos where the order within a kind matters. The entries with
        // the hint "local" are looked up by file name in the instance's local library folder.
        useGame({ { "+jvmArgs", QJsonArray{ "-Dgame=${game_directory}", "-Dtoken=${auth_access_token}" } },
                  { "jarMods", QJsonArray{ QJsonObject{ { "name", "custom.jarmods:a:1" }, { "VRK-hint", "local" },
                                                        { "VRK-filename", "a.jar" } },
                                           QJsonObject{ { "name", "custom.jarmods:b:1" }, { "VRK-hint", "local" },
                                                        { "VRK-filename", "b.jar" } } } },
                  { "+agents", QJsonArray{ QJsonObject{ { "name", "custom.agents:x:1" }, { "VRK-hint", "local" },
                                                        { "VRK-filename", "x.jar" } },
                                           QJsonObject{ { "name", "custom.agents:y:1" }, { "VRK-hint", "local" },
                                                        { "VRK-filename", "y.jar" }, { "argument", "k=v=w" } } } } });
        auto s = instance()->settings();
        s->set("OverrideJavaArgs", true);
        // The quotes keep "-Dname=a b" together, so the text gives two arguments and not three.
        s->set("JvmArgs", "-Xss2m \"-Dname=a b\"");
        const QString libs = instance()->getLocalLibraryPath();
        // The user's own arguments come first, then the two fml flags, the component's arguments
        // and last the agents. No session is passed in here, so the access token is replaced by
        // nothing and "-Dtoken=" remains. An agent's argument is added behind an equals sign and
        // may hold more of them, as in "y.jar=k=v=w".
        QCOMPARE(instance()->extraArguments(),
                 QStringList({ "-Xss2m", "-Dname=a b", "-Dfml.ignoreInvalidMinecraftCertificates=true",
                               "-Dfml.ignorePatchDiscrepancies=true",
                               "-Dgame=" + QDir(f->folder + "/minecraft").absolutePath(), "-Dtoken=",
                               "-javaagent:" + libs + "/x.jar", "-javaagent:" + libs + "/y.jar=k=v=w" }));
        QCOMPARE(instance()->javaArguments().first(), QStringLiteral("-Duser.language=en"));

        // The mods belong to the caller, who has to delete them. They come in the order of the
        // version file, with paths in the jar mods folder, although this test writes no such
        // files.
        const QList<Mod*> jarMods = instance()->getJarMods();
        QCOMPARE(jarMods.size(), 2);
        QCOMPARE(jarMods.at(0)->fileinfo().absoluteFilePath(), instance()->jarModsDir() + "/a.jar");
        qDeleteAll(jarMods);
    }

    void nativeLibraryOverrides_data()
    {
        QTest::addColumn<bool>("use");
        QTest::addColumn<QString>("custom");
        QTest::addColumn<bool>("detected");
        QTest::addColumn<QString>("expected");  // "detected", "custom" or ""
        QTest::newRow("off with custom") << false << "custom.so" << true << "";
        QTest::newRow("on, detected") << true << "" << true << "detected";
        QTest::newRow("on, custom wins") << true << "custom.so" << true << "custom";
        // A custom path that does not exist is not replaced by the detected library: the argument
        // is left out and the game uses its own.
        QTest::newRow("on, custom missing") << true << "missing.so" << true << "";
        QTest::newRow("on, nothing found") << true << "" << false << "";
    }

    void nativeLibraryOverrides()
    {
        QFETCH(bool, use);
        QFETCH(QString, custom);
        QFETCH(bool, detected);
        QFETCH(QString, expected);
        useGame({});
        const QString detectedPath = f->env.path() + "/system/libglfw.so";
        const QString customPath = f->env.path() + "/custom.so";
        // Both files exist in every row, so only "missing.so" names a file that is not there. What
        // the rows vary is the setting, the custom path and whether detection reports anything.
        TestFiles::write(detectedPath, "elf");
        TestFiles::write(customPath, "elf");
        services.found.glfw = detected ? detectedPath : QString();
        auto s = instance()->settings();
        s->set("OverrideNativeWorkarounds", true);
        s->set("UseNativeGLFW", use);
        s->set("CustomGLFWPath", custom.isEmpty() ? QString() : f->env.path() + "/" + custom);
        const QStringList arguments = instance()->extraArguments();
        // Comparing the whole filtered list also catches an argument that is given twice.
        const QStringList glfw = arguments.filter("-Dorg.lwjgl.glfw.libname=");
        if (expected.isEmpty())
            QVERIFY(glfw.isEmpty());
        else
            QCOMPARE(glfw, QStringList{ "-Dorg.lwjgl.glfw.libname=" + (expected == "custom" ? customPath : detectedPath) });
    }

    void launchScripts_data()
    {
        QTest::addColumn<int>("sessionKind");
        QTest::addColumn<int>("targetKind");
        QTest::addColumn<QString>("expected");
        // The middle part shared by the rows. The %1 is filled in by launchScripts(), so the table
        // does not depend on the version being built.
        const QString common = "windowTitle Quorvale Launcher: inst\nwindowParams 854x480\nlauncherBrand QuorvaleLauncher\n"
                               "launcherVersion %1\ninstanceName inst\ninstanceIconKey grass\n"
                               "instanceIconPath icon.png\n";
        // Without a session the empty user name still gets its own "param " line, blank at the
        // end, and the userName and sessionId lines are left out.
        QTest::newRow("nothing") << 0 << 0
                                 << "mainClass net.minecraft.client.main.Main\nparam --username\nparam \n" + common
                                        + "traits feature:a\nlauncher standard\n";
        // The server goes into lines of its own. The param lines hold only the template's
        // arguments, whereas gameArguments() expects "--server" and "--port" for the same target.
        QTest::newRow("server") << 0 << 1
                                << "mainClass net.minecraft.client.main.Main\nserverAddress mc.example.org\n"
                                   "serverPort 25565\nparam --username\nparam \n"
                                       + common + "traits feature:a\nlauncher standard\n";
        // The world is named even without a quick play trait, although the game arguments leave it
        // out in that case.
        QTest::newRow("world") << 0 << 2
                               << "mainClass net.minecraft.client.main.Main\nworldName My World\nparam --username\n"
                                  "param \n"
                                      + common + "traits feature:a\nlauncher standard\n";
        // The demo flag shows up as the last param line, and the session id is "-" because there
        // is no token to hand over.
        QTest::newRow("demo") << 2 << 0
                              << "mainClass net.minecraft.client.main.Main\nparam --username\nparam Player\n"
                                 "param --demo\n"
                                     + common + "userName Player\nsessionId -\ntraits feature:a\nlauncher standard\n";
        // The session id is put together from the word token, the access token and the player's
        // id, separated by colons.
        QTest::newRow("signed in") << 1 << 0
                                   << "mainClass net.minecraft.client.main.Main\nparam --username\nparam Steve\n" + common
                                          + "userName Steve\n"
                                            "sessionId token:secret-access-token:0123456789abcdef0123456789abcdef\n"
                                            "traits feature:a\nlauncher standard\n";
        // The world "a\nlaunch\r" has to become "a launch " with a blank at its end. The row
        // writes that blank as a carriage return, which launchScripts() exchanges before it
        // compares.
        QTest::newRow("line feed in the world") << 0 << 4
                                                << "mainClass net.minecraft.client.main.Main\n"
                                                   "worldName a launch\r\nparam --username\nparam \n"
                                                       + common + "traits feature:a\nlauncher standard\n";
    }

    void launchScripts()
    {
        QFETCH(int, sessionKind);
        QFETCH(int, targetKind);
        QFETCH(QString, expected);
        useGame({ { "minecraftArguments", "--username ${auth_player_name}" }, { "+traits", QJsonArray{ "feature:a" } } });
        instance()->setIconKey("grass");
        // Happens before the comparison for every row. The replacement below finds its text only
        // in the row with line breaks.
        expected = expected.arg(BuildConfig.printableVersionString());
        // A carriage return and a line feed inside a value become blanks.
        expected.replace("a launch\r\n", "a launch \n");
        QCOMPARE(instance()->createLaunchScript(sessionOf(sessionKind), targetOf(targetKind)), expected);
    }

    void maximizedLegacyAndOnlineFixes()
    {
        useGame({ { "+traits", QJsonArray{ "legacyLaunch", "legacyServices" } } });
        auto s = instance()->settings();
        s->set("OverrideWindow", true);
        s->set("LaunchMaximized", true);
        s->set("OverrideLegacySettings", true);
        s->set("OnlineFixes", true);
        // The script ends with a line feed. Skipping empty parts keeps that from adding an empty
        // last entry, so the last two entries are real lines.
        const QStringList lines = instance()->createLaunchScript(nullptr, nullptr).split('\n', Qt::SkipEmptyParts);
        // With the legacyLaunch trait the word "maximized" is passed on. A game without it gets a
        // size in numbers, as the next test shows.
        QVERIFY(lines.contains("windowParams maximized"));
        QCOMPARE(lines.mid(lines.size() - 2), QStringList({ "onlineFixes true", "launcher legacy" }));
    }

    // A maximized window of a current game is sized by the program, not by the game.
    void maximizedTakesTheProgramsSize()
    {
        // The window settings are those of the test above, but the traits are missing, so the size
        // now comes from services.maximized.
        useGame({});
        auto s = instance()->settings();
        s->set("OverrideWindow", true);
        s->set("LaunchMaximized", true);
        const QStringList lines = instance()->createLaunchScript(nullptr, nullptr).split('\n', Qt::SkipEmptyParts);
        QVERIFY(lines.contains("windowParams 1910x1040"));
    }

    void lineFeedInTheNameAddsNoLine()
    {
        useGame({});
        // The script holds one command to a line, so a line feed that got through would make
        // "lines" a command of its own. The name is used in two places, and both have to be
        // checked.
        instance()->setName("two\nlines");
        const QString script = instance()->createLaunchScript(nullptr, nullptr);
        QVERIFY(script.contains("instanceName two lines\n"));
        QVERIFY(script.contains("windowTitle Quorvale Launcher: two lines\n"));
        QVERIFY(!script.contains("\nlines"));
    }

    void launchDescription()
    {
        // Sets up something for nearly every section of the description. The second jar mod has no
        // display name and the second component no name, so the file name and the uid have to be
        // shown instead.
        useGame({ { "minecraftArguments", "--username ${auth_player_name} --accessToken ${auth_access_token}" },
                  { "+traits", QJsonArray{ "feature:a" } },
                  { "mainJar", QJsonObject{ { "name", "com.mojang:minecraft:1.21.11:client" } } },
                  { "jarMods", QJsonArray{ QJsonObject{ { "name", "custom.jarmods:a:1" }, { "VRK-hint", "local" },
                                                        { "VRK-filename", "a.jar" }, { "VRK-displayname", "Tweak" } },
                                           QJsonObject{ { "name", "custom.jarmods:b:1" }, { "VRK-hint", "local" },
                                                        { "VRK-filename", "b.jar" } } } } },
                { QJsonObject{ { "formatVersion", 1 }, { "uid", "custom.nameless" }, { "version", "2" } } });
        // One mod is enabled and one disabled. The list shows them by name, a before b, and the
        // disabled one without its ".disabled" ending.
        TestFiles::write(instance()->modsRoot() + "/b.jar", "mod");
        TestFiles::write(instance()->modsRoot() + "/a.jar.disabled", "mod");
        // The spy exists before update() is called, so a scan that ends at once is counted and the
        // wait is skipped. Otherwise up to five seconds are allowed. The mods must be known before
        // the description is made.
        QSignalSpy scanned(instance()->loaderModList(), &ResourceFolderModel::updateFinished);
        instance()->loaderModList()->update();
        QVERIFY(scanned.count() > 0 || scanned.wait(5000));
        auto s = instance()->settings();
        s->set("OverrideNativeWorkarounds", true);
        // Nothing is reported as detected in this test, so the line about the system GLFW follows
        // from the setting alone.
        s->set("UseNativeGLFW", true);
        s->set("OverrideEnv", true);
        // The names are given as FOO, BAR and expected as BAR, FOO: the description lists them
        // sorted.
        s->set("Env", R"({"FOO": "1", "BAR": "two"})");

        // A port other than 25565 shows that the target's own port is printed and not a default.
        const QStringList lines = instance()->launchDescription(signedInSession(), server("mc.example.org", 25566));
        const QString libs = QDir::current().absoluteFilePath("libraries");
        // The list is compared as a whole, including the blank entries between the sections and
        // the one at the end. In the arguments line both the name and the token are empty even
        // though the session has them, which leaves two blanks in a row after each option.
        const QStringList expected{
            "Components:",
            "  1) Minecraft (net.minecraft) 1.21.11",
            "  2) custom.nameless (custom.nameless) 2",
            "",
            "Launcher: standard",
            "Main class: net.minecraft.client.main.Main",
            "",
            "Mods:",
            "  [\u2718] a.jar (disabled)",
            "  [\u2714] b",
            "",
            "Jar Mods:",
            "  Tweak (a.jar)",
            "  b.jar",
            "",
            "Traits:",
            "  feature:a",
            "",
            "Using system GLFW.",
            "",
            "Libraries:",
            "  " + QDir(instance()->binRoot()).absoluteFilePath("minecraft.jar"),
            "",
            "Native libraries:",
            "",
            "Natives path:",
            "  " + instance()->getNativePath(),
            "",
            "Minecraft arguments:",
            "  --username  --accessToken  --server mc.example.org --port 25566",
            "",
            "Window size: 854 x 480",
            "",
            "Custom environment variables:",
            "  BAR=two",
            "  FOO=1",
            "",
        };
        Q_UNUSED(libs);
        QCOMPARE(lines, expected);
        // Looks through the whole text, not only the arguments, since the log can be passed on to
        // others. The template asks for the token, so it would show here if the session's values
        // were put in.
        QVERIFY(!lines.join('\n').contains("secret-access-token"));
    }
};

// Unlike a guiless main, this one creates the application object that the linked Qt modules call
// for.
QTEST_MAIN(LaunchTextsTest)
#include "LaunchTextsTest.moc"
