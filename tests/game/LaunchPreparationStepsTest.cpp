/*
 * Runs the launch steps that come before the game one at a time and checks how the launch ends,
 * what it logs and what it asks. Most tests build a world with a temporary instance and a launch
 * task, append the step, start the chain and read the result back. What the steps learn about the
 * machine, the accounts and the user's answer comes from the services object in that world, so a
 * test fills its fields before it calls start(). Where a launch has to be looked at halfway, a
 * second step that does not end by itself, or a held worker pool, keeps it there.
 */
#include "game/LaunchStepFixtures.h"
#include "support/LaunchFixtures.h"

#include "auth/AccountList.h"
#include "auth/MinecraftAccount.h"
#include "launch/LaunchTask.h"
#include "launch/LogModel.h"
#include "game/steps/ClaimAccount.h"
#include "game/steps/CreateGameFolders.h"
#include "game/steps/EnsureAvailableMemory.h"
#include "game/steps/EnsureOfflineLibraries.h"
#include "game/steps/LaunchStepServices.h"
#include "game/steps/PrintInstanceInfo.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace launchpreparationstepstest {

// Answers the steps from plain fields. The defaults matter: instanceInfoOffTheThread() leaves them
// alone and expects "CPU: unknown", 0 MiB available and the lspci line in the log.
struct LaunchPreparationStepsServices : LaunchStepServices {
    AccountList* list = nullptr;
    quint64 available = 0;
    // The expected texts in memory() and instanceInfoOffTheThread() repeat 16000, so they change
    // together with this value.
    quint64 total = 16000;
    bool yes = false;
    QStringList questions;
    QString cpu = "unknown";
    QStringList gpus = { "GPU discovery failed: could not read from lspci" };
    AccountList* accounts() override { return list; }
    QString cpuName() override { return cpu; }
    QStringList gpuNames() override { return gpus; }
    quint64 availableRamMiB() override { return available; }
    quint64 totalRamMiB() override { return total; }
    // When set, the question stays open until the test answers it.
    bool hold = false;
    // Empty until a question is kept open, so testing it as a bool tells whether the step has
    // asked.
    std::function<void(bool)> held;
    QObject* askedOver = nullptr;
    // Notes the text and the window, then either keeps the callback or calls it before returning.
    // With hold unset the step therefore has its answer while still inside its own call.
    void askLaunchWithLowMemory(QObject* window, const QString& text, QObject*, std::function<void(bool)> answer) override
    {
        questions << text;
        askedOver = window;
        if (hold)
            held = std::move(answer);
        else
            answer(yes);
    }
};

// The order of the members matters. The base makes the instance the task is created from, and the
// guard needs the services to exist. Destruction runs backwards: the task goes first, then the
// guard, then the services it points to.
struct LaunchPreparationStepsWorld : game_fixtures::InstanceWorld {
    LaunchPreparationStepsServices services;
    LaunchStepServices::Scoped guard{ &services };
    std::unique_ptr<LaunchTask> task = LaunchTask::create(instance.get());

    QStringList lines() { return game_fixtures::logLines(task.get()); }
};

// An offline "Steve" in the account list the steps see, and a session of his.
struct Steve {
    AccountList accounts;
    MinecraftAccountPtr account = MinecraftAccount::createOffline("Steve");
    std::shared_ptr<AuthSession> session = std::make_shared<AuthSession>();

    // Publishes the account list through a bare pointer, so a Steve has to stay alive while steps
    // look for accounts. The mode goes into the session as its status and decides whether
    // ClaimAccount takes the account.
    Steve(LaunchPreparationStepsServices& services, LaunchMode mode)
    {
        accounts.addAccount(account);
        services.list = &accounts;
        session->player_name = "Steve";
        session->status = mode;
    }
};

}  // namespace launchpreparationstepstest

using namespace launchpreparationstepstest;

class LaunchPreparationStepsTest : public QObject {
    Q_OBJECT
private slots:
    void createsGameFolders()
    {
        LaunchPreparationStepsWorld world;
        world.task->appendStep(shared_qobject_ptr<LaunchStep>(new CreateGameFolders(world.task.get())));
        world.task->start();
        // No event loop runs between start() and this check, so the step has to do its work within
        // start().
        QVERIFY(world.task->wasSuccessful());
        QVERIFY(QFileInfo(world.instance->gameRoot() + "/server-resource-packs").isDir());
    }

    void gameFolderThatCannotBeMade()
    {
        LaunchPreparationStepsWorld world;
        // Makes the game root a link to a path below an ordinary file. No folder can be created
        // there, whatever rights the user running the test has. The link can only be made while
        // the game root does not exist yet.
        QVERIFY(TestFiles::write(world.dir.path() + "/file", "x"));
        QVERIFY(QFile::link(world.dir.path() + "/file/below", world.instance->gameRoot()));
        world.task->appendStep(shared_qobject_ptr<LaunchStep>(new CreateGameFolders(world.task.get())));
        world.task->start();
        QCOMPARE(world.task->failReason(), QString("Couldn't create the main game folder"));
        // The log holds exactly this one line, so the reason is neither repeated nor accompanied
        // by others.
        QCOMPARE(world.lines(), QStringList{ "Couldn't create the main game folder" });
    }

    void memory_data()
    {
        QTest::addColumn<int>("minMem");
        QTest::addColumn<int>("maxMem");
        QTest::addColumn<int>("available");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("succeeds");
        // This row and the next fix the limit to one MiB: for a maximum of 4096, 2868 free passes
        // without a question and 2867 brings it up.
        QTest::newRow("enough at 2868") << 512 << 4096 << 2868 << true << false << false << true;
        QTest::newRow("asked at 2867, no") << 512 << 4096 << 2867 << true << false << true << false;
        QTest::newRow("asked, yes") << 512 << 4096 << 1000 << true << true << true << true;
        QTest::newRow("warning off") << 512 << 4096 << 1000 << false << false << false << true;
        // Zero free memory counts as not known, not as none: there is no question and the launch
        // goes on, even with the warning turned on.
        QTest::newRow("unknown free memory") << 512 << 4096 << 0 << true << false << false << true;
        // With 4000 free a need of 1024 would pass, so the question shows that the larger of the
        // two sizes counts. The text must then name 8192 as the maximum.
        QTest::newRow("minimum larger") << 8192 << 1024 << 4000 << true << false << true << false;
    }
    void memory()
    {
        QFETCH(int, minMem);
        QFETCH(int, maxMem);
        QFETCH(int, available);
        QFETCH(bool, warning);
        QFETCH(bool, yes);
        LaunchPreparationStepsWorld world;
        world.global->set("MinMemAlloc", minMem);
        world.global->set("MaxMemAlloc", maxMem);
        // This setting is registered before it is given a value, unlike the two memory sizes
        // above, which are set directly.
        world.global->registerSetting("LowMemWarning", true);
        world.global->set("LowMemWarning", warning);
        world.services.available = quint64(available);
        world.services.yes = yes;
        world.task->appendStep(shared_qobject_ptr<LaunchStep>(new EnsureAvailableMemory(world.task.get(), world.instance.get())));
        world.task->start();
        // QTEST compares with the column of that name in the current row, which is why "asked" and
        // "succeeds" are not fetched above.
        QTEST(!world.services.questions.isEmpty(), "asked");
        QTEST(world.task->wasSuccessful(), "succeeds");
        // The step asks with the larger size, so the row with 8192 and 1024 expects "Maximum
        // allocated: 8192 MiB".
        if (!world.services.questions.isEmpty())
            QVERIFY(world.services.questions.first().contains(QString("Maximum allocated: %1 MiB\nFree: %2 MiB (out of 16000 MiB total)")
                                                                  .arg(qMax(minMem, maxMem))
                                                                  .arg(available)));
        if (!world.task->wasSuccessful())
            QCOMPARE(world.task->failReason(), QString("Not enough RAM available to launch this instance"));
    }

    // The low-memory question opens over the window that launched, and the
    // launch waits for it without blocking.
    void memoryQuestionWaitsForTheAnswer()
    {
        LaunchPreparationStepsWorld world;
        world.global->set("MaxMemAlloc", 4096);
        world.global->registerSetting("LowMemWarning", true);
        world.services.available = 1000;
        world.services.hold = true;
        // A plain QObject is enough as the window, because only its address is compared. The test
        // needs no display for it.
        QObject window;
        world.task->setPromptWindow(&window);
        world.task->appendStep(shared_qobject_ptr<LaunchStep>(new EnsureAvailableMemory(world.task.get(), world.instance.get())));
        // Made before start(), so that a launch ending too early, inside start(), would be counted
        // as well.
        QSignalSpy finished(world.task.get(), &Task::finished);
        world.task->start();
        QVERIFY(world.services.held);
        QCOMPARE(world.services.askedOver, &window);
        QVERIFY(world.task->isRunning());
        QVERIFY(finished.isEmpty());
        // Answering ends the launch within this call: the count is already 1 on the next line,
        // with no event loop run in between.
        world.services.held(true);
        QCOMPARE(finished.size(), 1);
        QVERIFY(world.task->wasSuccessful());
    }

    void claimHoldsAccountUntilLaunchEnds()
    {
        LaunchPreparationStepsWorld world;
        Steve steve(world.services, LaunchMode::Online);
        // Two launches, each held at a step after its claim.
        QStringList journal;
        // Shares the session with the first launch, so both claim the same account.
        auto second = LaunchTask::create(world.instance.get());
        for (LaunchTask* task : { world.task.get(), second.get() }) {
            task->appendStep(shared_qobject_ptr<LaunchStep>(new ClaimAccount(task, steve.session)));
            launchtest::addStep(task, "game", launchtest::Outcome::Hang, &journal);
            task->start();
        }
        QVERIFY(steve.account->isInUse());
        // Ending one launch must not free the account while the other still runs. Only after the
        // second abort is it out of use, so the claims add up instead of being a single flag.
        QVERIFY(world.task->abort());
        QVERIFY(steve.account->isInUse());
        QVERIFY(second->abort());
        QVERIFY(!steve.account->isInUse());
    }

    void demoClaimsNothing()
    {
        LaunchPreparationStepsWorld world;
        Steve steve(world.services, LaunchMode::Demo);
        QStringList journal;
        world.task->appendStep(shared_qobject_ptr<LaunchStep>(new ClaimAccount(world.task.get(), steve.session)));
        // Keeps the launch running while the account is looked at. Without it, an account not in
        // use could also be one that had been released at the end.
        launchtest::addStep(world.task.get(), "game", launchtest::Outcome::Hang, &journal);
        world.task->start();
        QVERIFY(!steve.account->isInUse());
        QVERIFY(world.task->abort());
    }

    void instanceInfo_data()
    {
        QTest::addColumn<QStringList>("gpus");
        QTest::newRow("no lspci") << QStringList{ "GPU discovery failed: could not read from lspci" };
        QTest::newRow("two controllers") << QStringList{ "GPU: A (driver in use: x; drivers available: x)",
                                                         "GPU: B (driver in use: NONE; drivers available: NONE)" };
        // Without graphics lines the blank line follows the RAM line directly, at index 4.
        QTest::newRow("none") << QStringList{};
    }
    void instanceInfo()
    {
        QFETCH(QStringList, gpus);
        LaunchPreparationStepsWorld world;
        world.services.gpus = gpus;
        world.services.available = 1000;
        world.services.total = 16000;
        world.task->appendStep(shared_qobject_ptr<LaunchStep>(new PrintInstanceInfo(world.task.get(), nullptr, nullptr)));
        world.task->start();
        // The step finishes through the event loop, so the test has to keep it running. The limit
        // is 20 seconds.
        QVERIFY(QTest::qWaitFor([&] { return world.task->isFinished(); }, 20000));
        QVERIFY(world.task->wasSuccessful());
        const QStringList lines = world.lines();
        // The block starts with a blank line, then OS, CPU, RAM, the graphics lines as delivered
        // and a closing blank. With two controllers these are at 4 and 5, the blank is at 6, and
        // the description begins at 7.
        QCOMPARE(lines.at(0), QString());
        QVERIFY(lines.at(1).startsWith("OS: "));
        QCOMPARE(lines.at(2), QString("CPU: unknown"));
        QCOMPARE(lines.at(3), QString("RAM: 16000 MiB (available: 1000 MiB)"));
        QCOMPARE(lines.mid(4, gpus.size()), gpus);
        QCOMPARE(lines.at(4 + gpus.size()), QString());
        // The launch description follows as its own block.
        QVERIFY(lines.size() > 5 + gpus.size());
    }

    // The machine is read on a worker (finding the graphics runs lspci): the
    // step comes back to the loop first and writes the same lines when the
    // worker is done, or ends aborted when the launch is aborted meanwhile.
    void instanceInfoOffTheThread_data()
    {
        QTest::addColumn<bool>("abort");
        QTest::newRow("runs") << false;
        QTest::newRow("aborted") << true;
    }
    void instanceInfoOffTheThread()
    {
        QFETCH(bool, abort);
        LaunchPreparationStepsWorld world;
        // The pool has to be held before the step starts, otherwise the worker could finish before
        // the checks below.
        game_fixtures::HeldWorkers workers;
        // Brings its own task, with a holding step behind the one under test. The world is still
        // needed for the instance and for the installed services.
        game_fixtures::FileStepRun run(world.instance.get(),
                                       [](LaunchTask* task) -> LaunchStep* { return new PrintInstanceInfo(task, nullptr, nullptr); });
        run.task->start();
        QVERIFY(run.step->isRunning());
        QVERIFY(game_fixtures::logLines(run.task.get()).isEmpty());
        // The abort comes while the worker is still held back, so the step has to cope with a
        // result that arrives after it.
        if (abort)
            QVERIFY(run.task->abort());
        workers.release();
        // The step emits finished after an abort too, so one wait serves both rows.
        QVERIFY(QTest::qWaitFor([&] { return !run.stepEnded->isEmpty(); }, 20000));
        if (abort) {
            QVERIFY(run.endedAborted());
            return;
        }
        QVERIFY(run.step->wasSuccessful());
        const QStringList lines = game_fixtures::logLines(run.task.get());
        // Skips the leading blank line and the OS line, whose text depends on the machine.
        QCOMPARE(lines.mid(2, 3), (QStringList{ "CPU: unknown", "RAM: 16000 MiB (available: 0 MiB)",
                                                "GPU discovery failed: could not read from lspci" }));
        QVERIFY(lines.contains("Components:"));
        // Lets the holding step go on, so the chain ends properly before the run is destroyed.
        QVERIFY(run.finish());
    }

    void offlineLibrariesWithNothingToCheck()
    {
        // The instance has an empty component list, so no library can be absent and the step has
        // to let the launch pass.
        LaunchPreparationStepsWorld world;
        world.task->appendStep(shared_qobject_ptr<LaunchStep>(new EnsureOfflineLibraries(world.task.get(), world.instance.get())));
        world.task->start();
        QVERIFY2(world.task->wasSuccessful(), qPrintable(world.task->failReason()));
    }
};

// Creates an application object without a GUI, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(LaunchPreparationStepsTest)
#include "LaunchPreparationStepsTest.moc"
