/*
 * Runs whole launches through a LaunchRegistry and checks what it reports: return values, the
 * count of running instances and the calls it makes through its hooks. Tests that watch the hooks
 * give the registry a Recorder and then wait on its lists, because launches and exits happen in
 * later turns of the event loop. A World supplies the working instance, its accounts and the
 * prompts; brokenInstance() adds one whose launch fails. The helpers are declared before the
 * registry that points at them, so they are destroyed after it.
 */
#include "application/LaunchRegistry.h"

#include "support/LaunchControllerFixtures.h"

#include <QTest>
#include <QWidget>

using namespace controllertest;

namespace {

// The hooks capture this recorder's address, so it must neither move nor die before the registry
// that holds them.
struct Recorder {
    QStringList windows;
    QList<int> exits;
    int windowsClosed = 0;

    LaunchRegistry::Hooks hooks()
    {
        return { .showInstanceWindow =
                     [this](BaseInstance* instance, const QString& page) -> QWidget* {
                         windows << instance->id() + ":" + page;
                         // No window is made, so a test sees the request alone, such as
                         // "inst:console" for the page "console" of "inst".
                         return nullptr;
                     },
                 .mainWindow = {},
                 .saveWindow = {},
                 .exit = [this](int code) { exits << code; },
                 .closeWindows = [this] { ++windowsClosed; } };
    }
};

// A second instance of the world without a component file: its launch fails at once.
std::unique_ptr<TestGameInstance> brokenInstance(World& world)
{
    const QString folder = game_fixtures::makeInstanceFolder(world.dir.path(), "broken");
    // The global settings stay owned by the world, so the world has to outlive the instance
    // returned here.
    return std::make_unique<TestGameInstance>(world.global.get(), std::make_shared<INISettingsObject>(folder + "/instance.cfg"), folder);
}

// The critical box of a failed launch, shown as a window the way the real one is.
struct BoxPrompts : FakePrompts {
    std::unique_ptr<QWidget> box;
    void showCritical(QObject*, const QString& title, const QString&) override
    {
        // show() does not block, so the call returns with the box still open, and the box lives on
        // in this member until it is replaced.
        box = std::make_unique<QWidget>();
        box->setWindowTitle(title);
        box->show();
    }
};

}  // namespace

class LaunchRegistryTest : public QObject {
    Q_OBJECT
private slots:
    void launchEndsProgramWithItsResult_data()
    {
        QTest::addColumn<bool>("works");
        QTest::addColumn<int>("code");
        QTest::newRow("success") << true << 0;
        QTest::newRow("failure") << false << 1;
    }
    // Both results take the same path: launch() counts the instance and makes its controller at
    // once, the work starts in a later turn, and the end undoes both. The exit code is then 0 or
    // 1, as the row says.
    void launchEndsProgramWithItsResult()
    {
        QFETCH(bool, works);
        World world;
        world.accounts.addAccount(MinecraftAccount::createOffline("Steve"));
        world.accounts.setDefaultAccount(world.accounts.at(0));
        auto broken = brokenInstance(world);
        Recorder recorder;
        LaunchRegistry registry;
        registry.setHooks(recorder.hooks());
        MinecraftInstance* instance = works ? static_cast<MinecraftInstance*>(world.instance.get()) : broken.get();
        QVERIFY(registry.launch(instance));
        QCOMPARE(registry.runningInstances(), quint64(1));
        QVERIFY(registry.controllerOfForTests(instance->id()));
        QVERIFY(!instance->isRunning());  // started by a queued call
        QTRY_COMPARE_WITH_TIMEOUT(recorder.exits.size(), 1, 15000);
        QTEST(recorder.exits.first(), "code");
        QCOMPARE(registry.runningInstances(), quint64(0));
        QVERIFY(!registry.controllerOfForTests(instance->id()));
        QCOMPARE(registry.lastLaunchSucceededForTests(), works);
    }

    // An instance that already runs is not launched again: launch() still returns true, but it
    // asks for the console page and leaves the count and the controllers alone.
    void runningInstanceShowsConsole()
    {
        World world;
        Recorder recorder;
        LaunchRegistry registry;
        registry.setHooks(recorder.hooks());
        world.instance->setRunning(true);
        QVERIFY(registry.launch(world.instance.get()));
        QCOMPARE(recorder.windows, QStringList{ "inst:console" });
        QCOMPARE(registry.runningInstances(), quint64(0));
        QVERIFY(!registry.controllerOfForTests("inst"));
    }

    void secondRequestKeepsFirstController()
    {
        World world;
        world.accounts.addAccount(MinecraftAccount::createOffline("Steve"));
        world.accounts.setDefaultAccount(world.accounts.at(0));
        Recorder recorder;
        LaunchRegistry registry;
        registry.setHooks(recorder.hooks());
        QVERIFY(registry.launch(world.instance.get()));
        // A QPointer turns null when its object is deleted, so the comparison below fails if the
        // second request replaced the controller, even if a new one got the same address.
        QPointer<LaunchController> first = registry.controllerOfForTests("inst");
        QVERIFY(registry.launch(world.instance.get()));
        QCOMPARE(registry.controllerOfForTests("inst"), first.data());
        QCOMPARE(recorder.windows, QStringList{ "inst:console" });
        QCOMPARE(registry.runningInstances(), quint64(1));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.exits.size(), 1, 15000);
        QCOMPARE(registry.runningInstances(), quint64(0));
        QCOMPARE(world.instance->tasksMade, 1);
    }

    void twoLaunchesAnnounceUpdatesOnce()
    {
        World world;
        world.accounts.addAccount(MinecraftAccount::createOffline("Steve"));
        world.accounts.setDefaultAccount(world.accounts.at(0));
        auto broken = brokenInstance(world);
        Recorder recorder;
        LaunchRegistry registry;
        registry.setHooks(recorder.hooks());
        // Connected before the first launch, so the signal sent when the count leaves zero is
        // caught too.
        QSignalSpy allowed(&registry, &LaunchRegistry::updateAllowedChanged);
        QVERIFY(registry.launch(world.instance.get()));
        QVERIFY(registry.launch(broken.get()));
        QVERIFY(!registry.updatesAreAllowed());
        QTRY_COMPARE_WITH_TIMEOUT(registry.runningInstances(), quint64(0), 15000);
        // The count goes 0, 1, 2, 1, 0, but only leaving zero and coming back to it are announced:
        // false, then true.
        QCOMPARE(allowed.size(), 2);
        QCOMPARE(allowed.at(0).first().toBool(), false);
        QCOMPARE(allowed.at(1).first().toBool(), true);
        QVERIFY(registry.updatesAreAllowed());
        // The exit is decided a turn after the last launch ends.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.exits.size(), 1, 15000);
    }

    // The last window closing ends the program, but not under a box shown as
    // it closed (an update's "Update Successful"): that one is read first.
    void lastWindowWaitsForABoxShownAsItCloses_data()
    {
        QTest::addColumn<bool>("boxShown");
        QTest::newRow("nothing else shows") << false;
        QTest::newRow("a box shows as the window closes") << true;
    }
    void lastWindowWaitsForABoxShownAsItCloses()
    {
        QFETCH(bool, boxShown);
        Recorder recorder;
        LaunchRegistry registry;
        registry.setHooks(recorder.hooks());
        QWidget window;
        window.show();
        registry.windowOpened();
        window.close();
        registry.windowClosed(QString());
        // Shown after windowClosed() has returned but before the event loop runs, so the registry
        // can only take it into account by deciding in a later turn.
        QWidget box;
        if (boxShown)
            box.show();
        QCoreApplication::processEvents();
        QCOMPARE(recorder.exits.size(), boxShown ? 0 : 1);
        if (!boxShown)
            return;
        box.close();
        // Closing the box is what lets the held exit through, still with code 0.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.exits.size(), 1, 5000);
        QCOMPARE(recorder.exits.first(), 0);
    }

    // A launch from the command line that fails keeps the program, and so
    // its error box, until the box is answered; it then ends with 1. Without
    // a screen nobody could answer it: the program ends at once.
    void failedLaunchKeepsItsBox_data()
    {
        QTest::addColumn<bool>("screen");
        QTest::newRow("a screen") << true;
        QTest::newRow("no screen") << false;
    }
    void failedLaunchKeepsItsBox()
    {
        QFETCH(bool, screen);
        World world;
        BoxPrompts prompts;
        LaunchPrompts::Scoped promptsGuard{ &prompts };
        auto broken = brokenInstance(world);
        Recorder recorder;
        LaunchRegistry registry;
        LaunchRegistry::Hooks hooks = recorder.hooks();
        // The recorder leaves this hook unset, so the row alone decides the answer.
        hooks.windowsCanBeSeen = [screen] { return screen; };
        registry.setHooks(hooks);
        QVERIFY(registry.launch(broken.get()));
        QTRY_COMPARE_WITH_TIMEOUT(registry.runningInstances(), quint64(0), 15000);
        QVERIFY(prompts.box && prompts.box->isVisible());
        QCOMPARE(prompts.box->windowTitle(), QStringLiteral("Unsupported instance"));
        if (!screen) {
            QTRY_COMPARE_WITH_TIMEOUT(recorder.exits, QList<int>{ 1 }, 5000);
            return;
        }
        // The turn in which the program would end has passed.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // An empty list after two turns means the exit is held back, not merely late.
        QCOMPARE(recorder.exits, QList<int>());
        prompts.box->close();
        QTRY_COMPARE_WITH_TIMEOUT(recorder.exits, QList<int>{ 1 }, 5000);
    }

    // A quit while a launch runs closes the windows and waits for the
    // launch, which records its end; the program then ends with its result.
    void quitWhileALaunchRunsWaitsForItsEnd()
    {
        World world;
        world.accounts.addAccount(MinecraftAccount::createOffline("Steve"));
        world.accounts.setDefaultAccount(world.accounts.at(0));
        // The prompt named "sequence" stays unanswered until answerHeld(), which keeps the launch
        // in progress while the quit is asked for.
        world.prompts.hold = QStringList{ "sequence" };
        Recorder recorder;
        LaunchRegistry registry;
        registry.setHooks(recorder.hooks());
        QVERIFY(!registry.holdQuitForLaunches());  // nothing runs: the quit goes ahead
        QCOMPARE(recorder.windowsClosed, 0);

        QVERIFY(registry.launch(world.instance.get()));
        QTRY_VERIFY_WITH_TIMEOUT(world.prompts.held.contains("sequence"), 15000);
        // True means the quit is put off: the windows close now, and the exit follows only once
        // the launch has ended.
        QVERIFY(registry.holdQuitForLaunches());
        QCOMPARE(recorder.windowsClosed, 1);
        QCOMPARE(recorder.exits, QList<int>());
        QVERIFY(world.prompts.answerHeld("sequence"));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.exits, QList<int>{ 0 }, 15000);
        QCOMPARE(world.history(), QStringList({ "Requested", "Exited normally" }));
    }

    void refusedWhileUpdating()
    {
        World world;
        LaunchRegistry registry;
        // The refusal shows in the return value and the untouched count, so no hooks are needed.
        registry.setUpdateRunning(true);
        QVERIFY(!registry.launch(world.instance.get()));
        QCOMPARE(registry.runningInstances(), quint64(0));
    }

    void killWhenNotRunning()
    {
        World world;
        LaunchRegistry registry;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Attempted to kill instance.*which isn't running"));
        QVERIFY(!registry.kill(world.instance.get()));
        world.instance->setRunning(true);
        QVERIFY(registry.kill(world.instance.get()));  // running, but not launched in this run
    }

    void countBelowZeroStaysZero()
    {
        // The count is unsigned: taking 1 from 0 would wrap to 18446744073709551615, so an end
        // without a launch must leave it at 0.
        LaunchRegistry registry;
        QTest::ignoreMessage(QtCriticalMsg, "Something went really wrong and we now have less than 0 running instances... WTF");
        registry.countLaunchEnded();
        QCOMPARE(registry.runningInstances(), quint64(0));
    }
};

// The tests show real widgets, which need the QApplication this macro creates when Qt Widgets is
// part of the build.
QTEST_MAIN(LaunchRegistryTest)
#include "LaunchRegistryTest.moc"
