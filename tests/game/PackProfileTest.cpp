/*
 * Drives the component list as an item model, as a file that saves itself after a delay, and as
 * the source of the launch profile, with metadata served by a local HTTP server. A test writes
 * vrk-pack.json and then either calls load, which only reads it, or reload, which also starts a
 * resolution. That resolution is a task that ends later through the event loop, so names, versions
 * and a settled current task can be checked only after waitForUpdate. Tests about running tasks
 * slow down one server answer to keep the task alive while they look at it.
 */
#include "GameFixtures.h"
#include "MetaFixture.h"

#include "game/Component.h"
#include "game/ComponentUpdateTask.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "meta/LaunchProfile.h"
#include "support/FileWriteCount.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace game_fixtures;
using Response = TestHttpServer::Response;

class PackProfileTest : public QObject {
    Q_OBJECT

    std::unique_ptr<GameInstanceFixture> f;

    PackProfile* list() const { return f->list(); }

    void writeList(const QJsonArray& components) { f->writeList(components); }

    // QVERIFY returns from the function it stands in, here this helper. A false result marks the
    // test as failed, and the calling test goes on with its next line.
    void waitForUpdate() { QVERIFY(game_fixtures::waitForUpdate(list())); }

    int fileWrites() const
    {
        return int(TestFiles::read(f->folder + "/vrk-pack.json").count("formatVersion"));
    }

private slots:
    // Runs before each test function. When the fixture is not usable the check fails, and Qt Test
    // then leaves out the test function itself.
    void init()
    {
        f = std::make_unique<GameInstanceFixture>();
        QVERIFY(f->ok());
    }

    void cleanup()
    {
        f.reset();
    }

    // Most calls here have no check of their own. The tester listens to the model's signals and
    // compares them with its rows, so a missing or wrong begin or end call around a change fails
    // the test.
    void modelUnderTheTester()
    {
        // Attached while the list is still unfilled, so that the load and the resolution are
        // watched as well as the later edits.
        QAbstractItemModelTester tester(list(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        writeList({ component("net.minecraft", "1.21.11", { { "important", true } }),
                    component("org.lwjgl3", "3.3.3", { { "dependencyOnly", true } }),
                    component("net.fabricmc.intermediary", "1.21.11"),
                    component("net.fabricmc.fabric-loader", "0.18.1") });
        QVERIFY(list()->reload(Net::Mode::Online));
        waitForUpdate();
        QCOMPARE(list()->rowCount(), 4);
        QCOMPARE(list()->columnCount(), 2);
        // A flat list: a valid row used as parent has no children, while the invalid root above
        // has all four.
        QCOMPARE(list()->rowCount(list()->index(0, 0)), 0);
        list()->move(1, PackProfile::MoveDown);
        // Asks the top row to go further up, the edge case of a move that has nowhere to go.
        list()->move(0, PackProfile::MoveUp);
        QVERIFY(list()->installEmpty("custom.empty", "Empty"));
        QVERIFY(list()->remove(list()->rowCount() - 1));
        list()->setData(list()->index(2, 0), Qt::Checked, Qt::CheckStateRole);
        list()->disableInteraction(true);
    }

    // Each start resolves the list again; what it finds is what the file
    // already holds, so the file is not written (each write on a full disk
    // risks it).
    void anUnchangedListIsNotWrittenAgain()
    {
        QVERIFY(f->reloadOnline({ component("net.minecraft", "1.21.11", { { "important", true } }),
                                  component("net.fabricmc.intermediary", "1.21.11"),
                                  component("net.fabricmc.fabric-loader", "0.18.1") }));
        // The resolution may have added cached values that the handwritten file lacks. They are
        // flushed first, so that the bytes read next are the settled state.
        list()->saveNow();
        const QByteArray saved = TestFiles::read(f->folder + "/vrk-pack.json");
        // Starts counting only now, which leaves out the writes made while the list was prepared.
        FileWriteCount writes(f->folder + "/vrk-pack.json");
        QVERIFY(writes.watching());
        QVERIFY(list()->reload(Net::Mode::Online));
        waitForUpdate();
        // Flushes whatever the second resolution might have scheduled. Without this a wrongly
        // pending write would sit on its timer and the count of 0 would prove nothing.
        list()->saveNow();
        QCOMPARE(writes.count(), 0);
        QVERIFY(!list()->isDirty());
        QCOMPARE(TestFiles::read(f->folder + "/vrk-pack.json"), saved);
        // A real change is still written.
        list()->setData(list()->index(2, 0), Qt::Unchecked, Qt::CheckStateRole);
        list()->saveNow();
        QCOMPARE(writes.count(), 1);
    }

    void cellData()
    {
        writeList({ component("net.minecraft", "1.21.11", { { "important", true } }),
                    component("net.fabricmc.fabric-loader", "0.18.1", { { "disabled", true } }),
                    component("custom.missing", "1") });
        QVERIFY(list()->reload(Net::Mode::Online));
        waitForUpdate();
        // Goes through index(), as a view would, so a row or column outside the list becomes an
        // invalid index.
        const auto cell = [this](int row, int column, int role) { return list()->data(list()->index(row, column), role); };
        QCOMPARE(cell(0, 0, Qt::DisplayRole).toString(), QStringLiteral("Minecraft"));
        QCOMPARE(cell(0, 1, Qt::DisplayRole).toString(), QStringLiteral("1.21.11"));
        // Check states compared as numbers: 2 is Qt::Checked and 0 is Qt::Unchecked, here for the
        // disabled loader.
        QCOMPARE(cell(0, 0, Qt::CheckStateRole).toInt(), 2);
        QCOMPARE(cell(1, 0, Qt::CheckStateRole).toInt(), 0);
        QVERIFY(!cell(0, 0, Qt::DecorationRole).isValid());
        // Never loaded: the uid stands for the name, and the row shows an error.
        QCOMPARE(cell(2, 0, Qt::DisplayRole).toString(), QStringLiteral("custom.missing"));
        QCOMPARE(cell(2, 0, Qt::DecorationRole).toString(), QStringLiteral("error"));
        // Rows 0 to 2 exist, so row 3 is one past the end and gives an empty value.
        QVERIFY(!cell(3, 0, Qt::DisplayRole).isValid());
        // Only the name column carries the check box.
        QVERIFY(!cell(0, 1, Qt::CheckStateRole).isValid());
        QCOMPARE(list()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Name"));
        QCOMPARE(list()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Version"));
        QVERIFY(!list()->headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());

        // The game's version says when it follows the latest version, unless custom.
        f->instance->settings()->set("UseLatestMinecraftVersion", true);
        QCOMPARE(cell(0, 1, Qt::DisplayRole).toString(), QStringLiteral("1.21.11 (auto-update)"));
        // The setting is still on, but a customized component no longer follows the latest
        // version, so "(Custom)" takes the place of the other note.
        QVERIFY(list()->customize(0));
        QCOMPARE(cell(0, 1, Qt::DisplayRole).toString(), QStringLiteral("1.21.11 (Custom)"));
    }

    void latestVersionSettingRefreshesTheGameRow()
    {
        // The game is placed second on purpose: a refresh that simply assumed row 0 would name the
        // wrong row below.
        writeList({ component("org.lwjgl3", "3.3.3"), component("net.minecraft", "1.21.11") });
        QVERIFY(list()->load());
        QCoreApplication::processEvents();  // the subscription is queued
        QSignalSpy changed(list(), &QAbstractItemModel::dataChanged);
        f->instance->settings()->set("UseLatestMinecraftVersion", true);
        QCOMPARE(changed.count(), 1);
        // The signal's first two arguments are the top left and bottom right cells. Together they
        // cover both columns of row 1 and no other row.
        QCOMPARE(changed.first().at(0).toModelIndex(), list()->index(1, 0));
        QCOMPARE(changed.first().at(1).toModelIndex(), list()->index(1, 1));
    }

    void flagsAndTheTogglingCheckState()
    {
        writeList({ component("net.minecraft", "1.21.11", { { "important", true } }),
                    component("org.lwjgl3", "3.3.3", { { "dependencyOnly", true } }),
                    component("net.fabricmc.fabric-loader", "0.18.1") });
        QVERIFY(list()->load());
        const auto flags = [this](int row) { return int(list()->flags(list()->index(row, 0))); };
        // Sums of Qt::ItemFlag values: 33 is enabled (32) plus selectable (1), and 49 adds user
        // checkable (16). The important row and the dependency-only row cannot be switched off, so
        // they lack the 16.
        QCOMPARE(flags(0), 33);
        QCOMPARE(flags(1), 33);
        QCOMPARE(flags(2), 49);
        QCOMPARE(int(list()->flags(list()->index(3, 0))), 0);

        // Every check-state edit toggles, whatever the value.
        QVERIFY(list()->setData(list()->index(2, 0), Qt::Checked, Qt::CheckStateRole));
        // The row was enabled before, so even Qt::Checked turns it off, and Qt::Unchecked in the
        // next step turns it on again.
        QVERIFY(!list()->getComponentAt(2)->isEnabled());
        QVERIFY(list()->setData(list()->index(2, 0), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(list()->getComponentAt(2)->isEnabled());
        // The refusals: an important row, a dependency-only row, a role other than the check
        // state, and a row that does not exist.
        QVERIFY(!list()->setData(list()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(!list()->setData(list()->index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(!list()->setData(list()->index(2, 0), "x", Qt::DisplayRole));
        QVERIFY(!list()->setData(list()->index(5, 0), Qt::Checked, Qt::CheckStateRole));
    }

    void interactionFollowsTheRunningFlag()
    {
        writeList({ component("org.lwjgl3", "3.3.3"), component("net.fabricmc.fabric-loader", "0.18.1") });
        QVERIFY(list()->load());
        QSignalSpy changed(list(), &QAbstractItemModel::dataChanged);
        // The list learns of the running game from the instance. Row 1 falls from 49 to 33, and
        // one signal covers the rows from first to last.
        f->instance->setRunning(true);
        QCOMPARE(int(list()->flags(list()->index(1, 0))), 33);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex(), list()->index(0, 0));
        QCOMPARE(changed.first().at(1).toModelIndex(), list()->index(1, 0));
        // Already disabled, so nothing changes and no second signal is sent.
        list()->disableInteraction(true);
        QCOMPARE(changed.count(), 1);
        // One call frees the list although it was disabled twice: the state is a flag, not a
        // counter.
        f->instance->setRunning(false);
        QCOMPARE(int(list()->flags(list()->index(1, 0))), 49);
        QCOMPARE(changed.count(), 2);
    }

    // A list that was never loaded is empty in memory. Were it allowed to save, it would replace
    // the user's file with an empty one.
    void saveIsRefusedBeforeALoad()
    {
        list()->scheduleSave();
        QVERIFY(!list()->isDirty());
        QVERIFY(!list()->saveTimer()->isActive());
        // Starting from scratch makes the empty list a deliberate one. It becomes dirty, yet the
        // timer stays idle, so the write waits for saveNow.
        list()->startFromScratch();
        QVERIFY(list()->isDirty());
        QVERIFY(!list()->saveTimer()->isActive());
        // With the old file gone, what is read below can only come from this save.
        QFile::remove(f->folder + "/vrk-pack.json");
        list()->saveNow();
        QVERIFY(!list()->isDirty());
        QCOMPARE(TestFiles::read(f->folder + "/vrk-pack.json"), componentFile({}));
    }

    void aBurstOfChangesGivesOneWrite()
    {
        writeList({ component("org.lwjgl3", "3.3.3") });
        QVERIFY(list()->load());
        QFile::remove(f->folder + "/vrk-pack.json");
        QTimer* timer = list()->saveTimer();
        QVERIFY(timer->isSingleShot());
        QCOMPARE(timer->interval(), 5000);

        // Three requests in a row. The last edit restores the first state, and the list still
        // counts as dirty, since the flag records that something was changed and does not compare
        // contents.
        list()->scheduleSave();
        list()->getComponentAt(0)->setEnabled(false);
        list()->getComponentAt(0)->setEnabled(true);
        QVERIFY(list()->isDirty());
        QVERIFY(timer->isActive());
        // Well above zero, so the changes started the full five-second wait; the missing file
        // below shows that none of them wrote directly.
        QVERIFY(timer->remainingTime() > 4000);
        QVERIFY(!QFileInfo::exists(f->folder + "/vrk-pack.json"));

        // Let the pending write happen now instead of in five seconds.
        QSignalSpy fired(timer, &QTimer::timeout);
        timer->start(1);
        QVERIFY(fired.wait(2000));
        QCOMPARE(fired.count(), 1);
        QVERIFY(!list()->isDirty());
        QVERIFY(QFileInfo::exists(f->folder + "/vrk-pack.json"));

        // Nothing pending: nothing written.
        QFile::remove(f->folder + "/vrk-pack.json");
        list()->saveNow();
        QVERIFY(!QFileInfo::exists(f->folder + "/vrk-pack.json"));
    }

    // What a save killed half-way left beside the list goes at the next load.
    void loadRemovesTemporaryFilesOfAKilledSave()
    {
        writeList({ component("org.lwjgl3", "3.3.3") });
        const QByteArray listed = TestFiles::read(f->folder + "/vrk-pack.json");
        // Three neighbours of the list file: this one carries the name of an unfinished save and
        // goes. The next only ends in six random-looking letters and the third in .backup; both
        // must survive, as they may be the user's own.
        QVERIFY(TestFiles::write(f->folder + "/vrk-pack.json.quorvale-save-Ab12Cd34", "{\"formatVersion\""));
        QVERIFY(TestFiles::write(f->folder + "/vrk-pack.json.QwErTy", "a copy"));
        QVERIFY(TestFiles::write(f->folder + "/vrk-pack.json.backup", "kept"));
        QVERIFY(list()->load());
        QVERIFY(!QFileInfo::exists(f->folder + "/vrk-pack.json.quorvale-save-Ab12Cd34"));
        QCOMPARE(TestFiles::read(f->folder + "/vrk-pack.json.QwErTy"), QByteArray("a copy"));
        QCOMPARE(TestFiles::read(f->folder + "/vrk-pack.json.backup"), QByteArray("kept"));
        QCOMPARE(TestFiles::read(f->folder + "/vrk-pack.json"), listed);
        QCOMPARE(list()->rowCount(), 1);
    }

    // Ends the instance long before the five-second timer could fire, so the change reaches the
    // disk only if destruction flushes it.
    void destructionWritesAPendingSave()
    {
        writeList({ component("org.lwjgl3", "3.3.3") });
        QVERIFY(list()->load());
        QVERIFY(list()->getComponentAt(0)->setEnabled(false));
        f->instance.reset();
        QVERIFY(TestFiles::read(f->folder + "/vrk-pack.json").contains("\"disabled\": true"));
    }

    void lookups()
    {
        writeList({ component("net.minecraft", "1.21.11"), component("org.lwjgl3", "3.3.3") });
        QVERIFY(list()->load());
        // With two rows the valid positions are 0 and 1. One step outside on either side gives
        // null, and so does an unknown uid.
        QVERIFY(!list()->getComponentAt(-1));
        QVERIFY(!list()->getComponentAt(2));
        QCOMPARE(list()->getComponentAt(1), list()->getComponent("org.lwjgl3"));
        QVERIFY(!list()->getComponent("net.example"));
        QVERIFY(list()->getComponentVersion("net.example").isEmpty());
        // The version shown is the loaded file's, not yet known here.
        QVERIFY(list()->getComponentVersion("net.minecraft").isEmpty());
        QCOMPARE(list()->componentsFilePath(), f->folder + "/vrk-pack.json");
        QCOMPARE(list()->patchFilePath("org.lwjgl3"), f->folder + "/patches/org.lwjgl3.json");
    }

    // Each uid would lead to another folder or is not a legal name, so no path may be formed from
    // it.
    void patchPathsNeverLeaveThePatchesFolder_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::newRow("parent") << "../evil";
        QTest::newRow("absolute") << "/etc/passwd";
        QTest::newRow("separator") << "a/b";
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "net minecraft";
    }

    void patchPathsNeverLeaveThePatchesFolder()
    {
        QFETCH(QString, uid);
        // An empty path is the refusal; callers have to check for it before they open anything.
        QVERIFY(list()->patchFilePath(uid).isEmpty());
        // Built directly, without the file reader that would have refused such a uid, to show that
        // the component's own path is guarded too.
        Component component(list(), uid);
        QVERIFY(component.getFilename().isEmpty());
    }

    void launchProfileIsBuiltOnceUntilInvalidated()
    {
        writeList({ component("net.minecraft", "1.21.11"), component("net.fabricmc.fabric-loader", "0.18.1") });
        QVERIFY(list()->reload(Net::Mode::Online));
        waitForUpdate();
        const auto profile = list()->getProfile();
        // The second call returns the same object, so a caller can ask repeatedly without a new
        // build.
        QCOMPARE(list()->getProfile(), profile);
        // Later components override the main class.
        QCOMPARE(profile->getMainClass(), QStringLiteral("net.fabricmc.loader.impl.launch.knot.KnotClient"));
        // The loader replaces the main class but brings no game arguments of its own, so the
        // game's remain.
        QCOMPARE(profile->getMinecraftArguments(),
                 QStringLiteral("--username ${auth_player_name} --version ${version_name}"));
        list()->invalidateLaunchProfile();
        QVERIFY(list()->getProfile() != profile);

        const auto before = list()->getProfile();
        // Resolves again without reading the file. The components may have changed by the end, so
        // the profile built before must not be handed out any more.
        list()->resolve(Net::Mode::Online);
        waitForUpdate();
        QVERIFY(list()->getProfile() != before);
    }

    void reloadWhileAResolutionRuns()
    {
        // The 300 ms delay keeps the resolution running while the checks below look at it; an
        // immediate answer could end it first.
        Response slow = Response::ok(MetaTree::game().versionFile("net.minecraft", "1.21.11"), "application/json");
        slow.delayMs = 300;
        f->env.net.server.setResponse("/v1/net.minecraft/1.21.11.json", slow);
        f->env.meta.refresh = false;
        writeList({ component("net.minecraft", "1.21.11") });
        QVERIFY(list()->reload(Net::Mode::Online));
        const auto running = list()->getCurrentTask();
        QVERIFY(running && running->isRunning());

        // Same mode: the running task stays in control.
        QVERIFY(list()->reload(Net::Mode::Online));
        QCOMPARE(list()->getCurrentTask(), running);

        // Another mode: the running one is aborted quietly and an offline one runs.
        QSignalSpy aborted(static_cast<Task*>(running.get()), &Task::finished);
        QVERIFY(list()->reload(Net::Mode::Offline));
        QVERIFY(list()->getCurrentTask() != running);
        // An aborted task may end a little later than the call that replaced it, hence the wait.
        // It must then count as not successful.
        QTRY_VERIFY(running->isFinished());
        QVERIFY(!running->wasSuccessful());
    }

    // What a window asks for when it opens: a resolved list is left alone, a
    // running online resolution is kept, a failed or cut-short one is redone.
    void reloadIfUnresolved()
    {
        writeList({ component("net.minecraft", "1.21.11") });
        QVERIFY(list()->reload(Net::Mode::Online));
        waitForUpdate();
        QVERIFY(list()->getComponent("net.minecraft")->isLoaded());
        // Succeeds without any work: the next line finds no current task, so none was started.
        QVERIFY(list()->reloadIfUnresolved(Net::Mode::Online));
        QVERIFY(!list()->getCurrentTask());

        Response slow = Response::ok(MetaTree::game().versionFile("net.minecraft", "1.21.11"), "application/json");
        slow.delayMs = 300;
        f->env.net.server.setResponse("/v1/net.minecraft/1.21.11.json", slow);
        f->env.meta.refresh = false;
        f->env.restart();
        // A plain load gives new components without their metadata. The line below makes sure of
        // that, since a list already resolved would be left alone and the rest would test nothing.
        QVERIFY(list()->load());
        QVERIFY(!list()->getComponent("net.minecraft")->isLoaded());
        QVERIFY(list()->reloadIfUnresolved(Net::Mode::Online));
        const auto running = list()->getCurrentTask();
        QVERIFY(running && running->isRunning());
        // The offline request does not replace the online task, whereas reload() with another mode
        // aborts the one that is running.
        QVERIFY(list()->reloadIfUnresolved(Net::Mode::Offline));
        QCOMPARE(list()->getCurrentTask(), running);
        waitForUpdate();
        QVERIFY(list()->getComponent("net.minecraft")->isLoaded());
    }

    void resultsOfAReplacedTaskAreIgnored()
    {
        Response slow = Response::ok(MetaTree::game().versionFile("net.minecraft", "1.21.11"), "application/json");
        slow.delayMs = 300;
        f->env.net.server.setResponse("/v1/net.minecraft/1.21.11.json", slow);
        f->env.meta.refresh = false;
        writeList({ component("net.minecraft", "1.21.11"), component("org.lwjgl3", "3.3.3") });
        QVERIFY(list()->load());
        list()->resolve(Net::Mode::Online);
        const auto first = list()->getCurrentTask();
        // Unlike reload() in the same mode, resolve() starts a new task each time, which gives two
        // of them with only the second in control.
        list()->resolve(Net::Mode::Online);
        const auto second = list()->getCurrentTask();
        QVERIFY(first != second);
        // The first ends and must not release the second.
        QSignalSpy firstDone(static_cast<Task*>(first.get()), &Task::finished);
        QVERIFY(firstDone.wait(10000));
        // The second task may have ended during the same wait, and the list has then rightly let
        // go of it. The comparison holds only while it still runs.
        if (!second->isFinished())
            QCOMPARE(list()->getCurrentTask(), second);
        waitForUpdate();
        // The list drops its current task once the one in control has ended, so null means that
        // nothing is being resolved.
        QVERIFY(!list()->getCurrentTask());
    }

    void failedReloadKeepsTheRows()
    {
        writeList({ component("org.lwjgl3", "3.3.3") });
        QVERIFY(list()->load());
        const auto profile = list()->getProfile();
        TestFiles::write(f->folder + "/vrk-pack.json", "{ broken");
        // The read comes before the resolution: its error is passed on, no task is started and the
        // old row stays.
        const auto result = list()->reload(Net::Mode::Offline);
        QVERIFY(!result);
        QVERIFY(result.error().startsWith("Couldn't parse file: vrk-pack.json"));
        QCOMPARE(list()->rowCount(), 1);
        QVERIFY(!list()->getCurrentTask());
        // The launch profile was dropped all the same.
        QVERIFY(list()->getProfile() != profile);
    }
};

// The model needs no widgets, so this main without a GUI is enough. Its event loop still serves
// the save timer, the queued subscription and the server's answers.
QTEST_GUILESS_MAIN(PackProfileTest)
#include "PackProfileTest.moc"
