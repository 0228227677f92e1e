/*
 * Edits a PackProfile through its public calls and checks three views of the result: the rows, the
 * signals sent to views, and the files in the instance folder. Each test reads a component list
 * into a new fixture. Many then call saveNow() or compare isDirty() to tell a refused edit, which
 * must leave no trace, from one that took effect. Edits that start an update task need
 * waitForUpdate() before the loaded version is read.
 */
#include "GameFixtures.h"
#include "MetaFixture.h"

#include "game/Component.h"
#include "game/ComponentUpdateTask.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace game_fixtures;

class PackProfileEditsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<GameInstanceFixture> f;

    // The pointer belongs to the current fixture and is gone after cleanup(), so don't keep it
    // from one test to the next.
    PackProfile* list() const { return f->list(); }

    // QVERIFY returns from this helper only: a failed read is recorded, but the calling test
    // carries on to its next line.
    void readList(const QJsonArray& components) { QVERIFY(f->readList(components)); }

    // Component ids in row order, so comparing two results checks both content and order.
    QStringList uids() const
    {
        QStringList result;
        for (int row = 0; row < list()->rowCount(); ++row)
            result.append(list()->getComponentAt(row)->getID());
        return result;
    }

    void waitForUpdate() { QVERIFY(game_fixtures::waitForUpdate(list())); }

private slots:
    void init()
    {
        // Runs before each test and each data row, so no edit carries over to the next one.
        f = std::make_unique<GameInstanceFixture>();
        QVERIFY(f->ok());
    }

    void cleanup()
    {
        f.reset();
    }

    void versionPin_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("accepted");
        // The game and its mappings are accepted only at the listed version, compared exactly: a
        // trailing blank is refused, and so is an id in other case.
        QTest::newRow("game pinned") << "net.minecraft" << "1.21.11" << true;
        QTest::newRow("game older") << "net.minecraft" << "1.21.10" << false;
        QTest::newRow("game trailing blank") << "net.minecraft" << "1.21.11 " << false;
        QTest::newRow("game uid in other case") << "Net.Minecraft" << "1.21.11" << false;
        QTest::newRow("mappings pinned") << "net.fabricmc.intermediary" << "1.21.11" << true;
        QTest::newRow("mappings other") << "net.fabricmc.intermediary" << "1.20.1" << false;
        // The loader and LWJGL take other versions, even an empty one for the loader. Neither is
        // in the list read below, so these calls have no existing row to change.
        QTest::newRow("loader any") << "net.fabricmc.fabric-loader" << "0.99.0" << true;
        QTest::newRow("loader empty") << "net.fabricmc.fabric-loader" << "" << true;
        QTest::newRow("lwjgl any") << "org.lwjgl3" << "3.1.0" << true;
        QTest::newRow("quilt") << "org.quiltmc.quilt-loader" << "0.26.0" << false;
        // Refused although the list already holds this component at this very version, so the id
        // alone decides.
        QTest::newRow("forge") << "net.minecraftforge" << "47.0.0" << false;
    }

    void versionPin()
    {
        QFETCH(QString, uid);
        QFETCH(QString, version);
        QFETCH(bool, accepted);
        readList({ component("net.minecraft", "1.21.11", { { "important", true } }),
                   component("net.fabricmc.intermediary", "1.21.11"), component("net.minecraftforge", "47.0.0") });
        // Brings the file up to date and clears the dirty flag, so that anything seen after the
        // call below comes from that call.
        list()->saveNow();
        const QByteArray before = TestFiles::read(f->folder + "/vrk-pack.json");
        const QStringList rowsBefore = uids();
        QCOMPARE(list()->setComponentVersion(uid, version, false), accepted);
        if (!accepted) {
            QCOMPARE(uids(), rowsBefore);
            QVERIFY(!list()->isDirty());
            // Saving again would write out a change that had been made without setting the flag;
            // the bytes must still match.
            list()->saveNow();
            QCOMPARE(TestFiles::read(f->folder + "/vrk-pack.json"), before);
        }
    }

    void newVersionAppendsARow()
    {
        readList({ component("net.minecraft", "1.21.11") });
        // The last argument marks the new component as important, which is checked below. Adding a
        // row this way starts no update task and only leaves the list dirty.
        QVERIFY(list()->setComponentVersion("org.lwjgl3", "3.3.3", true));
        QCOMPARE(uids(), QStringList({ "net.minecraft", "org.lwjgl3" }));
        const auto lwjgl = list()->getComponent("org.lwjgl3");
        QVERIFY(lwjgl->isImportantForTests());
        QCOMPARE(lwjgl->requestedVersion(), QStringLiteral("3.3.3"));
        QVERIFY(!list()->getCurrentTask());
        QVERIFY(list()->isDirty());
    }

    void changingAnExistingComponent()
    {
        readList({ component("net.fabricmc.fabric-loader", "0.18.1") });
        // Held across both changes to show that the existing component is altered in place rather
        // than replaced.
        const auto loader = list()->getComponent("net.fabricmc.fabric-loader");
        // Without the important flag only the requested version changes: no update action is
        // recorded and no task starts.
        QVERIFY(list()->setComponentVersion("net.fabricmc.fabric-loader", "0.18.0", false));
        QCOMPARE(loader->requestedVersion(), QStringLiteral("0.18.0"));
        QVERIFY(std::holds_alternative<UpdateActionNone>(loader->getUpdateAction()));
        QVERIFY(!list()->getCurrentTask());

        // The same call with the flag set records an UpdateImportantChanged action and starts an
        // online update.
        QVERIFY(list()->setComponentVersion("net.fabricmc.fabric-loader", "0.18.1", true));
        QVERIFY(loader->isImportantForTests());
        const auto action = loader->getUpdateAction();
        QVERIFY(std::holds_alternative<UpdateImportantChanged>(action));
        // Empty, not "0.18.0": the version merely requested a moment ago doesn't count as the old
        // one.
        QCOMPARE(std::get<UpdateImportantChanged>(action).oldVersion, QString());
        const auto task = list()->getCurrentTask();
        QVERIFY(task);
        QCOMPARE(task->netMode(), Net::Mode::Online);
        // The version in getVersion() is compared only after the update has run, whereas
        // requestedVersion() above could be read at once.
        waitForUpdate();
        QCOMPARE(loader->getVersion(), QStringLiteral("0.18.1"));
    }

    void refusedInserts()
    {
        readList({ component("net.minecraft", "1.21.11") });
        list()->saveNow();
        // Each expected warning is registered just before the call that causes it; one that never
        // arrives fails the test.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Attempt to add a component with empty ID!"));
        list()->appendComponent(makeShared<Component>(list(), ""));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Attempt to add a component that is already present!"));
        list()->insertComponent(0, makeShared<Component>(list(), "net.minecraft"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Attempt to add a component with an invalid ID!"));
        list()->appendComponent(makeShared<Component>(list(), "../escape"));
        QCOMPARE(uids(), QStringList({ "net.minecraft" }));
        QVERIFY(!list()->isDirty());

        // Created after the refused inserts, so the count of one belongs to the accepted insert
        // alone. Row 0 pushes the game down to row 1.
        QSignalSpy inserted(list(), &QAbstractItemModel::rowsInserted);
        list()->insertComponent(0, makeShared<Component>(list(), "org.lwjgl3"));
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(uids(), QStringList({ "org.lwjgl3", "net.minecraft" }));
        QVERIFY(list()->isDirty());
    }

    void installComponentsCopiesFiles()
    {
        readList({});
        const QString picked = f->env.path() + "/picked";
        // Four cases in one call: a good file, a second file with the same uid, one that isn't
        // JSON, and one whose uid contains path steps.
        TestFiles::write(picked + "/one.json", R"({"formatVersion": 1, "uid": "custom.one", "name": "One"})");
        TestFiles::write(picked + "/again.json", R"({"formatVersion": 1, "uid": "custom.one", "name": "Again"})");
        TestFiles::write(picked + "/broken.json", "{ not json");
        TestFiles::write(picked + "/sneaky.json", R"({"formatVersion": 1, "uid": "../../sneaky", "name": "S"})");

        // One registration covers one message, so there are two: for the repeated uid and for the
        // uid with path steps.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be copied to target"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be copied to target"));
        // One refused file makes the whole result false but doesn't stop the others: broken.json
        // is installed although it follows a refused one.
        QVERIFY(!list()->installComponents(
            { picked + "/one.json", picked + "/again.json", picked + "/broken.json", picked + "/sneaky.json" }));
        QCOMPARE(uids(), QStringList({ "custom.one", "broken" }));
        // The first file with a uid wins, so the name is "One" and the stored patch has that
        // file's bytes.
        QCOMPARE(list()->getComponent("custom.one")->getName(), QStringLiteral("One"));
        QCOMPARE(TestFiles::read(f->folder + "/patches/custom.one.json"), TestFiles::read(picked + "/one.json"));
        // The broken file is copied under its base name and reports its error.
        QCOMPARE(TestFiles::read(f->folder + "/patches/broken.json"), QByteArray("{ not json"));
        const auto broken = list()->getComponent("broken");
        QCOMPARE(broken->getProblemSeverity(), ProblemSeverity::Error);
        QVERIFY(!QFileInfo::exists(f->env.path() + "/sneaky.json"));
        QVERIFY(!QFileInfo::exists(f->folder + "/sneaky.json"));
        QVERIFY(list()->isDirty());
    }

    void customizeAndRevertRows()
    {
        readList({ component("net.minecraft", "1.21.11"), component("org.lwjgl3", "3.3.3") });
        // Loads the components and waits for that to end before any row is customized.
        QVERIFY(list()->reload(Net::Mode::Online));
        waitForUpdate();
        // A row can be reverted only while it is customized, and customized only once. The refused
        // calls on either side of the accepted ones check this, and the patch file under patches
        // appears and disappears with the state.
        QVERIFY(!list()->revertToBase(0));
        QVERIFY(list()->customize(0));
        QVERIFY(QFileInfo::exists(f->folder + "/patches/net.minecraft.json"));
        QVERIFY(!list()->customize(0));
        QVERIFY(list()->revertToBase(0));
        QVERIFY(!QFileInfo::exists(f->folder + "/patches/net.minecraft.json"));
        // Rows without a component.
        QVERIFY(!list()->customize(5));
        QVERIFY(!list()->revertToBase(-1));
        QVERIFY(!list()->remove(7));
    }

    void moves_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("after");
        QTest::newRow("row 1 up") << 3 << 1 << int(PackProfile::MoveUp) << "b a c";
        QTest::newRow("row 0 down") << 3 << 0 << int(PackProfile::MoveDown) << "b a c";
        // Moving the last row down does nothing, whereas moving the first row up, in the rows
        // below, trades it with the last.
        QTest::newRow("last down") << 3 << 2 << int(PackProfile::MoveDown) << "a b c";
        QTest::newRow("single row") << 1 << 0 << int(PackProfile::MoveUp) << "a";
        QTest::newRow("first up, two rows") << 2 << 0 << int(PackProfile::MoveUp) << "b a";
        // The middle stays where it is: "a b c" becomes "c b a", not the rotated "b c a". With two
        // rows this looks the same as an ordinary move.
        QTest::newRow("first up, three rows") << 3 << 0 << int(PackProfile::MoveUp) << "c b a";
        QTest::newRow("first up, four rows") << 4 << 0 << int(PackProfile::MoveUp) << "d b c a";
        QTest::newRow("outside") << 3 << 3 << int(PackProfile::MoveUp) << "a b c";
    }

    void moves()
    {
        QFETCH(int, count);
        QFETCH(int, row);
        QFETCH(int, direction);
        QFETCH(QString, after);
        QJsonArray components;
        const QStringList names{ "a", "b", "c", "d" };
        for (int i = 0; i < count; ++i)
            components.append(component("custom." + names.at(i)));
        readList(components);
        QAbstractItemModelTester tester(list(), QAbstractItemModelTester::FailureReportingMode::QtTest);

        // What views see must match the stored order.
        QStringList seen;
        for (int i = 0; i < count; ++i)
            seen.append(names.at(i));
        // Replays each rowsMoved signal on a copy of the order, so a move sent as several signals
        // is followed as well.
        const auto watch = connect(list(), &QAbstractItemModel::rowsMoved, this,
                [&seen](const QModelIndex&, int start, int, const QModelIndex&, int destination) {
                    const QString moved = seen.takeAt(start);
                    // Qt gives the destination as it was before the move. Row 0 moving below row 1
                    // arrives as start 0, destination 2; with the item already taken out, it goes
                    // in at 1. For an upward move nothing before the destination has shifted, so
                    // it is used as is.
                    seen.insert(destination > start ? destination - 1 : destination, moved);
                });
        list()->move(row, PackProfile::MoveDirection(direction));
        disconnect(watch);

        QStringList stored;
        for (const QString& uid : uids())
            stored.append(uid.mid(QStringLiteral("custom.").size()));
        QCOMPARE(stored.join(' '), after);
        QCOMPARE(seen, stored);
        // A move that changes nothing must not mark the list as needing a save.
        QCOMPARE(list()->isDirty(), after != names.mid(0, count).join(' '));
        // Lookup by id must still find the right component after the rows have moved.
        for (const QString& uid : uids())
            QCOMPARE(list()->getComponent(uid)->getID(), uid);
    }

    void componentDataChangedRefreshesTheRow()
    {
        // The game is placed at row 1 so that the row reported below can't be right merely by
        // being the first.
        readList({ component("org.lwjgl3", "3.3.3"), component("net.minecraft", "1.21.11") });
        QSignalSpy minecraft(list(), &PackProfile::minecraftChanged);
        QSignalSpy changed(list(), &QAbstractItemModel::dataChanged);
        emit list()->getComponentAt(1)->dataChanged();
        QCOMPARE(minecraft.count(), 1);
        QCOMPARE(changed.count(), 1);
        // The signal spans columns 0 to 1 of that row, and its empty role list means, in Qt, that
        // all roles may have changed.
        QCOMPARE(changed.first().at(0).toModelIndex(), list()->index(1, 0));
        QCOMPARE(changed.first().at(1).toModelIndex(), list()->index(1, 1));
        QVERIFY(changed.first().at(2).value<QList<int>>().isEmpty());
        QVERIFY(list()->isDirty());

        // A component of no list, connected by hand, is told apart.
        auto stranger = makeShared<Component>(list(), "net.minecraft");
        connect(stranger.get(), &Component::dataChanged, list(), &PackProfile::componentDataChanged);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("dataChanged signal from a Component which does not belong to it"));
        emit stranger->dataChanged();
        QCOMPARE(minecraft.count(), 2);
        QCOMPARE(changed.count(), 1);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("dataChanged signal from a non-Component"));
        QObject other;
        connect(&other, &QObject::objectNameChanged, list(), &PackProfile::componentDataChanged);
        // Changing the name from empty to "x" fires the signal, which calls the slot with a sender
        // that isn't a Component; a warning is expected.
        other.setObjectName("x");
    }
};

QTEST_GUILESS_MAIN(PackProfileEditsTest)
#include "PackProfileEditsTest.moc"
