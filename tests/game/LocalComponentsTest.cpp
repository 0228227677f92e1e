/*
 * Covers the components a user adds to an instance by hand: jar mods, a custom jar, agents and
 * empty components. The install calls on the pack profile copy the picked jar into the instance,
 * write a patch file that describes it and add a row to the list, and the tests check these three
 * results against each other. Removal is checked the other way round, including which jars must
 * survive it. A new instance folder is made for every test, so row numbers start at 0.
 */
#include "GameFixtures.h"
#include "MetaFixture.h"

#include "game/Component.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace game_fixtures;

namespace {

// Anchored, so the whole id has to match: lower-case hex in groups of 8-4-4-4-12, without the
// braces QUuid adds by default.
const QRegularExpression uuidPattern(
    QRegularExpression::anchoredPattern("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));

// Text that does not parse gives an empty object, so a bad patch shows up as a failed comparison
// in the calling test.
QJsonObject readJson(const QString& path)
{
    return QJsonDocument::fromJson(TestFiles::read(path)).object();
}

}  // namespace

class LocalComponentsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<GameInstanceFixture> f;
    // Folder for the source jars, kept outside the instance so that a copy can be told from the
    // original.
    QString picked;

    PackProfile* list() const { return f->list(); }

    // Creates a file as if the user had chosen it and returns its path. The content can be set to
    // recognise the copy later.
    QString pick(const QString& name, const QByteArray& content = "PK jar")
    {
        const QString path = picked + "/" + name;
        TestFiles::write(path, content);
        return path;
    }

private slots:
    // A failed QVERIFY here skips the test function, so the tests can rely on a loaded list.
    void init()
    {
        f = std::make_unique<GameInstanceFixture>();
        QVERIFY(f->ok());
        QVERIFY(list()->load());
        picked = f->env.path() + "/picked";
    }

    void cleanup()
    {
        f.reset();
    }

    void jarModsGetOneComponentEach()
    {
        list()->installJarMods({ pick("first.mod.jar", "one"), pick("second.jar", "two") });
        QCOMPARE(list()->rowCount(), 2);
        // Only the last suffix is cut from the file name: "first.mod.jar" becomes "first.mod", not
        // "first".
        const QStringList names{ "first.mod", "second" };
        for (int row = 0; row < 2; ++row) {
            const auto component = list()->getComponentAt(row);
            const QString uid = component->getID();
            QVERIFY(uid.startsWith("custom.jarmod."));
            // The part after the prefix links the pieces: the uid custom.jarmod.<id>, the file
            // jarmods/<id>.jar and the library custom.jarmods:<id>:1 share it.
            const QString id = uid.mid(QStringLiteral("custom.jarmod.").size());
            QVERIFY2(uuidPattern.match(id).hasMatch(), qPrintable(id));
            QCOMPARE(component->getName(), names.at(row) + " (jar mod)");
            QCOMPARE(TestFiles::read(f->folder + "/jarmods/" + id + ".jar"), row == 0 ? "one" : "two");

            const QJsonObject patch = readJson(f->folder + "/patches/" + uid + ".json");
            // QJsonObject returns its keys sorted, so this compares the exact set of keys,
            // whatever order they were written in.
            QCOMPARE(QStringList(patch.keys()), QStringList({ "formatVersion", "jarMods", "name", "uid" }));
            const QJsonObject library = patch.value("jarMods").toArray().first().toObject();
            QCOMPARE(library.value("name").toString(), "custom.jarmods:" + id + ":1");
            QCOMPARE(library.value("VRK-hint").toString(), QStringLiteral("local"));
            QCOMPARE(library.value("VRK-filename").toString(), id + ".jar");
            QCOMPARE(library.value("VRK-displayname").toString(), names.at(row));
        }
        QVERIFY(list()->getComponentAt(0)->getID() != list()->getComponentAt(1)->getID());
        // Installing changes the list in memory, which has to be marked as not yet saved.
        QVERIFY(list()->isDirty());
    }

    // A second custom jar uses the same uid and file name as the first, so it replaces the jar and
    // the patch on disk but adds no second row.
    void customJarTwice()
    {
        list()->installCustomJar(pick("client.jar", "first"));
        const auto first = list()->getComponent("customjar");
        QVERIFY(first);
        QCOMPARE(first->getName(), QStringLiteral("client (custom jar)"));
        const QString jar = f->folder + "/libraries/customjar-1.jar";
        QCOMPARE(TestFiles::read(jar), QByteArray("first"));
        const QJsonObject patch = readJson(f->folder + "/patches/customjar.json");
        const QJsonObject mainJar = patch.value("mainJar").toObject();
        QCOMPARE(mainJar.value("name").toString(), QStringLiteral("custom:customjar:1"));
        // No file name is stored, as customjar-1.jar already follows from the name
        // custom:customjar:1.
        QVERIFY(!mainJar.contains("VRK-filename"));
        QCOMPARE(mainJar.value("VRK-displayname").toString(), QStringLiteral("client"));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Attempt to add a component that is already present!"));
        list()->installCustomJar(pick("other.jar", "second"));
        QCOMPARE(list()->rowCount(), 1);
        // The warning is about the component only; the jar has been overwritten by then.
        QCOMPARE(TestFiles::read(jar), QByteArray("second"));
        QCOMPARE(readJson(f->folder + "/patches/customjar.json").value("name").toString(),
                 QStringLiteral("other (custom jar)"));
        // The list keeps the component made the first time.
        QCOMPARE(list()->getComponent("customjar"), first);
        // The patch on disk now says "other" while the component in memory still shows "client".
        QCOMPARE(first->getName(), QStringLiteral("client (custom jar)"));
    }

    // Unlike jar mods, agents are copied to the libraries folder and described under "+agents".
    void agentsGoToTheLibrariesFolder()
    {
        list()->installAgents({ pick("agent.jar", "agent") });
        const auto component = list()->getComponentAt(0);
        const QString uid = component->getID();
        QVERIFY(uid.startsWith("custom.agent."));
        const QString id = uid.mid(QStringLiteral("custom.agent.").size());
        QCOMPARE(component->getName(), QStringLiteral("agent (agent)"));
        QCOMPARE(TestFiles::read(f->folder + "/libraries/" + id + ".jar"), QByteArray("agent"));
        QVERIFY(!QFileInfo::exists(f->folder + "/jarmods/" + id + ".jar"));
        const QJsonObject agent = readJson(f->folder + "/patches/" + uid + ".json").value("+agents").toArray().first().toObject();
        QCOMPARE(agent.value("name").toString(), "custom.agents:" + id + ":1");
        // The install call takes just a file, so no argument key is written, not even an empty
        // one.
        QVERIFY(!agent.contains("argument"));
    }

    void emptyComponent()
    {
        QVERIFY(list()->installEmpty("org.example.empty", "Empty one"));
        const QJsonObject patch = readJson(f->folder + "/patches/org.example.empty.json");
        // The whole object is compared, so an additional key would fail the test as well.
        QCOMPARE(patch, QJsonObject({ { "formatVersion", 1 },
                                      { "name", "Empty one" },
                                      { "uid", "org.example.empty" },
                                      { "version", "1" } }));
        QCOMPARE(list()->getComponentAt(0)->getName(), QStringLiteral("Empty one"));
    }

    void refusedUidsNameNoFile_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::newRow("parent folder") << "../../outside";
        QTest::newRow("empty") << "";
        QTest::newRow("slash") << "a/b";
    }

    // Uids become file names under patches, so one that is empty or holds a path separator must be
    // refused before anything is written.
    void refusedUidsNameNoFile()
    {
        QFETCH(QString, uid);
        QVERIFY(!list()->installEmpty(uid, "Bad"));
        QCOMPARE(list()->rowCount(), 0);
        // From the patches folder, "../../outside" climbs past the instance folder to its parent,
        // which is this file. The next line covers a path that climbs one level.
        QVERIFY(!QFileInfo::exists(f->env.path() + "/instances/outside.json"));
        QVERIFY(!QFileInfo::exists(f->folder + "/outside.json"));
    }

    void uncopyableJarIsLoggedAndStops()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Could not copy .*missing\\.jar.* to .*jarmods/"));
        // The missing file comes first. The later jar exists and could be copied, but the call
        // stops at the first failure, so no row is added for it either.
        list()->installJarMods({ picked + "/missing.jar", pick("later.jar") });
        QCOMPARE(list()->rowCount(), 0);
    }

    void removingEachKind()
    {
        list()->installJarMods({ pick("mod.jar") });
        list()->installCustomJar(pick("client.jar"));
        list()->installAgents({ pick("agent.jar") });
        QVERIFY(list()->installEmpty("custom.empty", "Empty"));
        // The ids are read while the rows are still in install order: 0 jar mod, 1 custom jar, 2
        // agent, 3 empty. Each removal shifts the rows after it.
        const QString jarMod = list()->getComponentAt(0)->getID();
        const QString agent = list()->getComponentAt(2)->getID();
        const QString jarModFile = f->folder + "/jarmods/" + jarMod.mid(QStringLiteral("custom.jarmod.").size()) + ".jar";
        const QString agentFile = f->folder + "/libraries/" + agent.mid(QStringLiteral("custom.agent.").size()) + ".jar";
        QVERIFY(QFileInfo::exists(jarModFile));

        QSignalSpy removed(list(), &QAbstractItemModel::rowsRemoved);
        QVERIFY(list()->removeByUid(jarMod));
        QVERIFY(!QFileInfo::exists(f->folder + "/patches/" + jarMod + ".json"));
        // The jar of a jar mod is deleted together with its patch.
        QVERIFY(!QFileInfo::exists(jarModFile));

        // A custom jar's and an agent's jar stay; only their patch goes.
        QVERIFY(list()->removeByUid("customjar"));
        QVERIFY(!QFileInfo::exists(f->folder + "/patches/customjar.json"));
        QVERIFY(QFileInfo::exists(f->folder + "/libraries/customjar-1.jar"));
        QVERIFY(list()->removeByUid(agent));
        QVERIFY(QFileInfo::exists(agentFile));
        QVERIFY(list()->removeByUid("custom.empty"));
        // One signal for each of the four removals. The unknown uid below is tried after this
        // count and must simply return false.
        QCOMPARE(removed.count(), 4);
        QCOMPARE(list()->rowCount(), 0);
        QVERIFY(!list()->removeByUid("custom.nothing"));
    }

    // A component marked important refuses removal even though it has a local patch file, and that
    // file must stay too.
    void importantComponentsStay()
    {
        TestFiles::write(f->folder + "/patches/net.minecraft.json", MetaTree::compact(MetaTree::minecraftVersion()));
        TestFiles::write(f->folder + "/vrk-pack.json",
                         componentFile({ component("net.minecraft", "1.21.11", { { "important", true } }),
                                         component("org.lwjgl3", "3.3.3") }));
        QVERIFY(list()->load());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Patch \"net.minecraft\" is non-removable"));
        QVERIFY(!list()->remove(0));
        QVERIFY(QFileInfo::exists(f->folder + "/patches/net.minecraft.json"));
        // A component from the metadata index has no files to delete.
        QVERIFY(list()->remove(1));
        QCOMPARE(list()->rowCount(), 1);
    }
};

QTEST_GUILESS_MAIN(LocalComponentsTest)
#include "LocalComponentsTest.moc"
