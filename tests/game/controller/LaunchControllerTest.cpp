/*
 * Drives LaunchController through launches in a scripted World that holds an instance, an account
 * list, a local loader list server, and prompts and services that record their calls. A typical
 * test sets accounts, answers and server responses first, builds a Run on the World and calls
 * run(), then reads the signal spies, the order of the prompts, the history and the last session.
 * To act in the middle of a launch, a test uses a prompt's hook or holds a question by name and
 * answers it later. The World is declared before its Run, so that it goes last.
 */
#include "support/LaunchControllerFixtures.h"

#include "buildconfig/BuildConfig.h"
#include "buildconfig/BuildConfigOverride.h"
#include "core/KeptFiles.h"
#include "launch/GenericProfiler.h"
#include "launch/JProfiler.h"
#include "launch/LogModel.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>

using namespace controllertest;

namespace {

// Expected when the service gave no answer and no earlier list was kept. A list that was read but
// does not confirm the loader has a different message.
const char* const loaderListNeeded =
    "The Fabric loader list could not be downloaded and has never been downloaded before. It is needed once online "
    "to verify Fabric Loader for Minecraft 1.21.11; after that, launching works offline too.";

// The log as its model shows it, one entry for each row. It is empty when the launch never made a
// task, so indexing the result is valid only after a launch that got that far.
QStringList logLines(LaunchController& controller)
{
    QStringList out;
    if (!controller.launchTask())
        return out;
    auto model = controller.launchTask()->getLogModel();
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->data(model->index(r), Qt::DisplayRole).toString();
    return out;
}

// A profiler whose program cannot start.
class BrokenProfiler : public BaseProfiler {
public:
    using BaseProfiler::BaseProfiler;

protected:
    // Emitted from within the begin call itself, so the controller hears of the failure before
    // that call returns.
    void beginProfilingImpl(LaunchTask*) override { emit abortLaunch("no such program"); }
};

// Both checks pass, which takes the controller beyond the check that stops profilerCheckFails()
// and on to the actual start.
class BrokenProfilerFactory : public BaseProfilerFactory {
public:
    QString name() const override { return "Broken"; }
    void registerSettings(SettingsObject*) override {}
    BaseExternalTool* createTool(BaseInstance* instance, QObject* parent) override { return new BrokenProfiler(nullptr, instance, parent); }
    bool check(QString*) override { return true; }
    bool check(const QString&, QString*) override { return true; }
};

// A signed-in account in that state, the list's default.
MinecraftAccountPtr defaultMsa(World& world, AccountState state)
{
    // Ready in every other respect; the state is changed before the account enters the list, so
    // the launch meets it as given.
    auto account = readyMsa("Notch", "0123456789abcdef0123456789abcdef");
    account->accountData()->accountState = state;
    world.accounts.addAccount(account);
    world.accounts.setDefaultAccount(account);
    return account;
}

// Runs until told to end.
class HeldTask : public Task {
public:
    // Finishes the task from the test's own call, so whatever is connected directly has run when
    // it returns.
    void end() { emitSucceeded(); }

protected:
    // Reports no result, which leaves the task running until end() is called.
    void executeTask() override {}
};

}  // namespace

class LaunchControllerTest : public QObject {
    Q_OBJECT
private slots:
    void localAccountLaunchesThroughTheChain()
    {
        World world;
        world.accounts.addAccount(MinecraftAccount::createOffline("Steve"));
        world.accounts.setDefaultAccount(world.accounts.at(0));
        Run run(world);
        QVERIFY(run.run());
        QCOMPARE(run.succeeded->size(), 1);
        // A local account has nothing to sign in to, so the launch comes out as offline.
        QCOMPARE(run.controller->actualMode(), LaunchMode::Offline);
        // The loader is checked against the list even for an offline launch, and the list is
        // fetched only once.
        QCOMPARE(world.net.server.requestCount("/v2/versions/loader/1.21.11"), 1);
        const QStringList lines = logLines(*run.controller);
        // Version, mode, folder and the game's own line. Server addresses are resolved only in the
        // online launch, so none appear here.
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines[0].contains(" version: ") && lines[0].endsWith(")\n"), qPrintable(lines[0]));
        QCOMPARE(lines[1], QString("Launched instance in offline mode\n"));
        QVERIFY(lines[2].startsWith("Minecraft folder is:\n  "));
        // The offline session's token is printed as it is, while the online test sees a
        // placeholder in this spot.
        QCOMPARE(lines[3], QString("game says 0"));
        QVERIFY(world.instance->gameStep->proceeded);
        // The order matters: Java arguments are checked first, the launch sequence is confirmed
        // last, and a usable default account needs no question in between.
        QCOMPARE(world.prompts.calls, (QStringList{ "jvm:", "sequence" }));
        QCOMPARE(world.instance->lastSession->user_type, QString("offline"));
        QCOMPARE(world.instance->lastSession->status, LaunchMode::Offline);
        // The history of a normal launch. A failure adds a "Failed: " entry, and a cancelled
        // launch leaves "Requested" alone.
        QCOMPARE(world.history(), (QStringList{ "Requested", "Exited normally" }));
    }

    void readyAccountLaunchesOnlineWithServerPrinting()
    {
        World world;
        world.accounts.addAccount(readyMsa("Notch", "0123456789abcdef0123456789abcdef"));
        world.accounts.setDefaultAccount(world.accounts.at(0));
        Run run(world);
        QVERIFY(run.run());
        QCOMPARE(run.succeeded->size(), 1);
        QCOMPARE(world.prompts.calls, (QStringList{ "jvm:", "sequence" }));
        const QStringList lines = logLines(*run.controller);
        QCOMPARE(lines[1], QString("Launched instance in online mode\n"));
        // In online mode the resolved hosts stand between the mode line and the rest.
        QVERIFY(lines[2].startsWith("localhost resolves to:\n  "));
        QCOMPARE(lines[3], QString("127.0.0.1 resolves to:\n  127.0.0.1\n"));
        // Names under .invalid never resolve. The line says N/A and the launch goes on.
        QCOMPARE(lines[4], QString("textures.invalid resolves to:\n  N/A\n"));
        // A host that comes up twice is printed twice.
        QVERIFY(lines[5].startsWith("localhost resolves to:"));
        // The game step printed the real token; the log must hold only the placeholder.
        QCOMPARE(lines.last(), QString("game says <ACCESS TOKEN>"));
        QCOMPARE(world.instance->lastSession->status, LaunchMode::Online);
    }

    void givenAccountBeatsInstanceSetting()
    {
        World world;
        // Never added to the list, and still preferred over the account the instance setting
        // names.
        auto chosen = MinecraftAccount::createOffline("Given");
        world.accounts.addAccount(MinecraftAccount::createOffline("Named"));
        world.instance->settings()->set("InstanceAccountId", world.accounts.at(0)->profileId());
        Run run(world);
        run.controller->setAccountToUse(chosen);
        QVERIFY(run.run());
        QCOMPARE(world.instance->lastSession->player_name, QString("Given"));
    }

    void instanceAccountId_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("player");
        // "named" is a marker, not an id: the test swaps in the real profile id, which is known
        // only once the account exists.
        QTest::newRow("names an account") << "named" << "Named";
        // An id that matches no account is no error; the default account is used, as with an empty
        // setting.
        QTest::newRow("not in the list") << "ffffffffffffffffffffffffffffffff" << "Default";
        QTest::newRow("empty") << "" << "Default";
    }
    void instanceAccountId()
    {
        QFETCH(QString, setting);
        World world;
        world.accounts.addAccount(MinecraftAccount::createOffline("Default"));
        world.accounts.addAccount(MinecraftAccount::createOffline("Named"));
        world.accounts.setDefaultAccount(world.accounts.at(0));
        world.instance->settings()->set("InstanceAccountId", setting == "named" ? world.accounts.at(1)->profileId() : setting);
        Run run(world);
        QVERIFY(run.run());
        // Compares against the row's "player" column.
        QTEST(world.instance->lastSession->player_name, "player");
    }

    void noAccountsAnsweredNo()
    {
        World world;
        Run run(world);
        QVERIFY(run.run());
        QCOMPARE(run.failReason(), QString("No profile selected. Add a local profile or sign in with Microsoft in Accounts."));
        QVERIFY(world.prompts.calls.contains("noAccounts"));
        // Declining counts as a failure and not as a cancellation, so the history gets a second
        // entry.
        QCOMPARE(world.history(), (QStringList{ "Requested",
                                                "Failed: No profile selected. Add a local profile or sign in with Microsoft in Accounts." }));
        // A notice reads category, title and text, separated by bars.
        QCOMPARE(world.services.notices,
                 QStringList{ "failures|Minecraft launch failed|No profile selected. Add a local profile or sign in with Microsoft in Accounts." });
    }

    void noAccountsAnsweredYesOpensAccountManager()
    {
        World world;
        world.prompts.noAccounts = LaunchPrompts::NoAccountsAnswer::Yes;
        // The account appears while the settings are open. The controller therefore has to look at
        // the list again afterwards instead of relying on what it saw before asking.
        world.services.onShowGlobalSettings = [&world] {
            world.accounts.addAccount(MinecraftAccount::createOffline("Fresh"));
            world.accounts.setDefaultAccount(world.accounts.at(0));
        };
        Run run(world);
        QVERIFY(run.run());
        QCOMPARE(world.services.calls.first(), QString("settings:accounts"));
        QCOMPARE(run.succeeded->size(), 1);
        QCOMPARE(world.instance->lastSession->player_name, QString("Fresh"));
    }

    void chooserWhenNoDefault()
    {
        World world;
        // Added but not made the default, which is what brings up the chooser.
        world.accounts.addAccount(MinecraftAccount::createOffline("Picked"));
        world.prompts.selected = world.accounts.at(0);
        world.prompts.selectedAsDefault = true;
        Run run(world);
        QVERIFY(run.run());
        QVERIFY(world.prompts.calls.contains("select:Which account would you like to use?|1"));
        // The pick was marked as the new default, so it must reach the account list and not just
        // this launch.
        QCOMPARE(world.accounts.defaultAccount(), world.accounts.at(0));
        QCOMPARE(run.succeeded->size(), 1);
    }

    void demoWithoutAccounts_data()
    {
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<QString>("initial");
        QTest::newRow("no last name") << "" << "Player";
        QTest::newRow("last name") << "Herobrine" << "Herobrine";
    }
    void demoWithoutAccounts()
    {
        QFETCH(QString, lastName);
        World world;
        world.global->set("LastOfflinePlayerName", lastName);
        Run run(world, LaunchMode::Demo);
        QVERIFY(run.run());
        // Only the first three calls are compared: without an account, demo mode still asks about
        // accounts before it asks for a name.
        QCOMPARE(world.prompts.calls.mid(0, 3), (QStringList{ "jvm:", "noAccounts", "name" }));
        // With no remembered name the field starts with "Player"; otherwise with the last one
        // used.
        QTEST(world.prompts.nameInitial, "initial");
        QCOMPARE(world.prompts.nameTitle, QString("Player name"));
        QCOMPARE(world.prompts.nameMessage, QString("Choose your demo mode player name"));
        QCOMPARE(world.instance->lastSession->status, LaunchMode::Demo);
        // "Alex" is what the prompt answers. The initial text only fills the field and must not
        // end up in the session.
        QCOMPARE(world.instance->lastSession->player_name, QString("Alex"));
        // Derived from the chosen name and written as plain hex digits, without braces or dashes.
        QCOMPARE(world.instance->lastSession->uuid, MinecraftAccount::uuidFromUsername("Alex").toString(QUuid::Id128));
        // The answer replaces the remembered name, so the next prompt would start with "Alex".
        QCOMPARE(world.global->get("LastOfflinePlayerName").toString(), QString("Alex"));
        QCOMPARE(logLines(*run.controller)[1], QString("Launched instance in demo mode\n"));
    }

    void demoWithAccountSkipsRefresh()
    {
        World world;
        auto account = readyMsa("Notch", "0123456789abcdef0123456789abcdef");
        // The same state makes refreshLeftOffline() show a progress prompt; in demo mode none may
        // appear.
        account->accountData()->accountState = AccountState::Unchecked;
        world.accounts.addAccount(account);
        world.accounts.setDefaultAccount(account);
        Run run(world, LaunchMode::Demo);
        QVERIFY(run.run());
        QVERIFY(!world.prompts.calls.contains("progress:Abort"));
        QCOMPARE(world.instance->lastSession->status, LaunchMode::Demo);
        // The account's real token is not passed on to a demo session; it gets "0".
        QCOMPARE(world.instance->lastSession->access_token, QString("0"));
    }

    void noOwnershipAsksForDemo_data()
    {
        QTest::addColumn<bool>("playDemo");
        QTest::newRow("declined") << false;
        QTest::newRow("accepted") << true;
    }
    void noOwnershipAsksForDemo()
    {
        QFETCH(bool, playDemo);
        World world;
        auto account = readyMsa("Poor", "0123456789abcdef0123456789abcdef");
        // Signed in and otherwise ready, so the missing ownership is the only thing to ask about.
        account->accountData()->minecraftEntitlement.ownsMinecraft = false;
        world.accounts.addAccount(account);
        world.accounts.setDefaultAccount(account);
        world.prompts.playDemo = playDemo;
        Run run(world);
        QVERIFY(run.run());
        QVERIFY(world.prompts.calls.contains("demo:This account does not own Minecraft.\nYou need to purchase the game first to play the "
                                             "full version.\n\nDo you want to play the demo?"));
        // Accepting turns a normal launch into a demo one. Declining ends as a failure with a
        // reason, not as an abort.
        if (playDemo) {
            QCOMPARE(run.succeeded->size(), 1);
            QCOMPARE(world.instance->lastSession->status, LaunchMode::Demo);
        } else {
            QCOMPARE(run.failReason(), QString("No account selected for launch"));
        }
    }

    void profileSetup_data()
    {
        QTest::addColumn<bool>("created");
        QTest::newRow("created") << true;
        QTest::newRow("cancelled") << false;
    }
    void profileSetup()
    {
        QFETCH(bool, created);
        World world;
        // No id and no name: an account that is signed in but has no player profile yet.
        auto account = readyMsa("", "");
        world.accounts.addAccount(account);
        world.accounts.setDefaultAccount(account);
        world.prompts.profileCreated = created;
        // Plays the part of the set-up dialog: the profile is written to the account itself, and
        // the session must pick it up from there.
        world.prompts.onSetupProfile = [account, created] {
            if (created) {
                account->accountData()->minecraftProfile.id = "00112233445566778899aabbccddeeff";
                account->accountData()->minecraftProfile.name = "NewName";
            }
        };
        Run run(world);
        QVERIFY(run.run());
        QVERIFY(world.prompts.calls.contains("setupProfile"));
        if (created) {
            QCOMPARE(world.instance->lastSession->player_name, QString("NewName"));
            QCOMPARE(world.instance->lastSession->uuid, QString("00112233445566778899aabbccddeeff"));
        } else {
            // Cancelling the set-up aborts, so no failure is written to the history.
            QCOMPARE(run.aborted->size(), 1);
            QCOMPARE(world.history(), QStringList{ "Requested" });
        }
    }

    void offlineRequestedAsksName()
    {
        World world;
        auto account = readyMsa("Notch", "0123456789abcdef0123456789abcdef");
        world.accounts.addAccount(account);
        world.accounts.setDefaultAccount(account);
        Run run(world, LaunchMode::Offline);
        QVERIFY(run.run());
        QCOMPARE(world.prompts.nameTitle, QString("Player name"));
        QCOMPARE(world.prompts.nameMessage, QString("Choose your offline mode player name"));
        // The field starts with the account's own name here, not with the remembered offline name.
        QCOMPARE(world.prompts.nameInitial, QString("Notch"));
        QCOMPARE(world.instance->lastSession->player_name, QString("Alex"));
        // Although the account holds a token, an offline session is given "0".
        QCOMPARE(world.instance->lastSession->access_token, QString("0"));
        QCOMPARE(world.instance->lastSession->status, LaunchMode::Offline);
    }

    void offlineNameGivenByCaller()
    {
        World world;
        auto account = readyMsa("Notch", "0123456789abcdef0123456789abcdef");
        world.accounts.addAccount(account);
        world.accounts.setDefaultAccount(account);
        Run run(world, LaunchMode::Offline);
        // A name supplied beforehand stands in for the answer, so the question must not come up at
        // all.
        run.controller->setOfflineName("Given");
        QVERIFY(run.run());
        QVERIFY(!world.prompts.calls.contains("name"));
        QCOMPARE(world.instance->lastSession->player_name, QString("Given"));
    }

    void offlineNameCancelledAborts()
    {
        World world;
        auto account = readyMsa("Notch", "0123456789abcdef0123456789abcdef");
        world.accounts.addAccount(account);
        world.accounts.setDefaultAccount(account);
        // An empty optional is the cancelled dialog; an empty string would be an answer.
        world.prompts.playerName.reset();
        Run run(world, LaunchMode::Offline);
        QVERIFY(run.run());
        QCOMPARE(run.aborted->size(), 1);
        QCOMPARE(world.history(), QStringList{ "Requested" });
    }

    void refreshLeftOffline_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("title");
        // Errors that a server itself answered with mean the servers are down; the other rows are
        // read as having no connection.
        const QString down = "Auth servers offline";
        const QString noNet = "No internet connection";
        QTest::newRow("content access denied") << int(QNetworkReply::ContentAccessDenied) << down;
        QTest::newRow("internal server error") << int(QNetworkReply::InternalServerError) << down;
        QTest::newRow("not implemented") << int(QNetworkReply::OperationNotImplementedError) << down;
        QTest::newRow("service unavailable") << int(QNetworkReply::ServiceUnavailableError) << down;
        QTest::newRow("unknown server error") << int(QNetworkReply::UnknownServerError) << down;
        QTest::newRow("host not found") << int(QNetworkReply::HostNotFoundError) << noNet;
        QTest::newRow("time-out") << int(QNetworkReply::TimeoutError) << noNet;
        // An account left offline without a recorded error falls under the same title as a missing
        // connection.
        QTest::newRow("no error") << int(QNetworkReply::NoError) << noNet;
    }
    void refreshLeftOffline()
    {
        QFETCH(int, error);
        QFETCH(QString, title);
        World world;
        auto account = defaultMsa(world, AccountState::Unchecked);
        // Takes the place of the refresh: the account ends up offline with the row's error, and no
        // request is made.
        world.prompts.onRunTask = [account, error](Task*) {
            account->accountData()->accountState = AccountState::Offline;
            account->accountData()->errorCode = QNetworkReply::NetworkError(error);
        };
        Run run(world);
        QVERIFY(run.run());
        QVERIFY(world.prompts.calls.contains("progress:Abort"));
        QCOMPARE(world.prompts.nameTitle, title);
        // The sentence is worked out from the title, so each row checks that the two belong
        // together.
        const QString reason = title == "Auth servers offline"
                                   ? "The Minecraft authentication servers are currently unavailable, launching in offline mode.\n\n"
                                   : "You are not connected to the Internet, launching in offline mode.\n\n";
        QCOMPARE(world.prompts.nameMessage, reason + "Choose your offline mode player name");
        // The launch is not refused; it goes on in offline mode under the name from the prompt.
        QCOMPARE(run.controller->actualMode(), LaunchMode::Offline);
        QCOMPARE(logLines(*run.controller)[1], QString("Launched instance in offline mode\n"));
    }

    void expiredTokenRefreshesFirst()
    {
        World world;
        auto account = readyMsa("Notch", "0123456789abcdef0123456789abcdef");
        // The token is still valid for a minute, yet a refresh is expected: one that is about to
        // run out counts as expired.
        account->accountData()->yggdrasilToken.notAfter = QDateTime::currentDateTimeUtc().addSecs(60);
        world.accounts.addAccount(account);
        world.accounts.setDefaultAccount(account);
        int refreshed = 0;
        // Counts only calls that bring a task, so a progress prompt without one would leave the
        // count at zero.
        world.prompts.onRunTask = [&refreshed](Task* task) { refreshed += task ? 1 : 0; };
        Run run(world);
        QVERIFY(run.run());
        QCOMPARE(refreshed, 1);
        QCOMPARE(run.controller->actualMode(), LaunchMode::Online);
    }

    // The default runTask starts the task and returns to the caller's loop; `done` comes
    // once, after the task's end, and never to a context that is gone.
    void defaultRunTaskReturnsAtOnce()
    {
        LaunchPrompts prompts;
        HeldTask task;
        QObject context;
        int done = 0;
        // Means that the timer has not fired yet; a real loop level is never negative.
        int levelWhileRunning = -1;
        // Posted first: a loop nested in runTask would run it there.
        QTimer::singleShot(0, &context, [&] { levelWhileRunning = QThread::currentThread()->loopLevel(); });
        prompts.runTask(nullptr, &task, "Abort", &context, [&done] { ++done; });
        QVERIFY(!task.isFinished());
        // Unchanged, so runTask() processed no events before returning.
        QCOMPARE(levelWhileRunning, -1);
        QTRY_VERIFY(task.isRunning());
        // QTRY_VERIFY processes events without entering an event loop, so 0 shows that nothing
        // nested was running.
        QCOMPARE(levelWhileRunning, 0);
        QCOMPARE(done, 0);
        task.end();
        // The callback has run by the time end() returns; no further turn of the loop is needed.
        QCOMPARE(done, 1);

        // An ended task: done in a later turn, not inside the call.
        prompts.runTask(nullptr, &task, "Abort", &context, [&done] { ++done; });
        // Still 1 straight after the call, then 2 after a turn, so a caller never gets its
        // callback before runTask() has returned.
        QCOMPARE(done, 1);
        QTRY_COMPARE(done, 2);

        // The context disappears while the task runs. The count must stay at 2 even after pending
        // events are processed.
        HeldTask held;
        auto gone = std::make_unique<QObject>();
        prompts.runTask(nullptr, &held, "Abort", gone.get(), [&done] { ++done; });
        QTRY_VERIFY(held.isRunning());
        gone.reset();
        held.end();
        QCoreApplication::processEvents();
        QCOMPARE(done, 2);
    }

    // With the default runTask the controller waits for the account's refresh in the
    // program's own loop and goes on from the refresh's end.
    void refreshWaitsInTheOwnLoop_data()
    {
        QTest::addColumn<QString>("during");  // what happens while the refresh runs
        QTest::newRow("refresh ends") << "nothing";
        QTest::newRow("refresh aborted") << "abort";
        QTest::newRow("controller destroyed") << "destroy";
    }
    void refreshWaitsInTheOwnLoop()
    {
        QFETCH(QString, during);
        World world;
        auto account = defaultMsa(world, AccountState::Unchecked);
        // The refresh asks the identity service here: it stalls, or says it is down.
        BuildConfigOverride config;
        // The same text as the account's msaClientID below. The refresh has to get as far as
        // asking for a token, which tokenAsked() checks later.
        config.set(&Config::msaClientId, QStringLiteral("test-client"));
        config.setAddress("MSA_IDENTITY", world.net.server.url("/").toString());
        account->accountData()->msaClientID = "test-client";
        account->accountData()->msaToken.refresh_token = "refresh-token";
        TestHttpServer::Response stall;
        stall.stall = true;
        // A 503 lets the refresh end by itself. The other two rows need it still running when the
        // abort or the destruction comes, so there the answer stalls.
        world.net.server.setResponse("/consumers/oauth2/v2.0/token",
                                     during == "nothing" ? TestHttpServer::Response::withStatus(503) : stall);
        world.prompts.runTasksForReal = true;
        Run run(world);
        // The task may be deleted once the launch is done with it. The guarded pointer then turns
        // null instead of dangling, and the check after the run accepts either.
        QPointer<Task> refresh;
        int level = -1;
        // The timer fires in a later turn of the loop. Resetting the controller right here would
        // destroy it while its own call is still on the stack.
        world.prompts.onRunTask = [&](Task* task) {
            refresh = task;
            QTimer::singleShot(0, [&] {
                level = QThread::currentThread()->loopLevel();
                if (during == "destroy")
                    run.controller.reset();
            });
        };
        const auto tokenAsked = [&world] { return world.net.server.requestCount("/consumers/oauth2/v2.0/token") >= 1; };
        if (during == "destroy") {
            // Started directly, since there will be no controller left to wait for.
            run.controller->start();
            QTRY_VERIFY(!run.controller);
            QTRY_VERIFY(tokenAsked());
            // The refresh outlives the controller that asked for it.
            QVERIFY(refresh && refresh->isRunning());
            // Its end now has nobody to report to: no second progress prompt, no launch task, and
            // no question about a name or signing in again.
            refresh->abort();
            QCoreApplication::processEvents();
            QCOMPARE(world.prompts.calls.filter("progress:").size(), 1);
            QCOMPARE(world.instance->tasksMade, 0);
            QVERIFY(world.prompts.calls.filter(QRegularExpression("^(reauth|name)")).isEmpty());
            return;
        }
        // Context of the connection below. It is destroyed before the server in world, which takes
        // the lambda and its reference to refresh out of use.
        QObject listening;
        // The abort waits for the token request to arrive, so it hits a refresh that is truly
        // under way.
        if (during == "abort")
            connect(&world.net.server, &TestHttpServer::requestReceived, &listening, [&refresh](const TestHttpServer::Request& request) {
                if (request.path.endsWith("/token") && refresh)
                    refresh->abort();
            });
        QVERIFY(run.run());
        // The refresh ran with no nested event loop beneath the controller.
        QCOMPARE(level, 0);
        QVERIFY(tokenAsked());
        QVERIFY(refresh.isNull() || refresh->isFinished());
        // An aborted refresh cancels the launch. It does not fall back to offline mode as a
        // service that is down does.
        if (during == "abort") {
            QCOMPARE(run.aborted->size(), 1);
            QCOMPARE(world.instance->tasksMade, 0);
            QVERIFY(world.prompts.calls.filter(QRegularExpression("^(reauth|name)")).isEmpty());
        } else {
            // The service is down: the account is offline and the launch goes on from there.
            QVERIFY2(world.prompts.calls.contains("name"), qPrintable(world.prompts.calls.join('\n')));
            QCOMPARE(run.succeeded->size(), 1);
            QCOMPARE(run.controller->actualMode(), LaunchMode::Offline);
        }
    }

    void refreshFailureOffersReauthentication_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("reason");
        QTest::newRow("disabled") << int(AccountState::Disabled) << "The launcher's client identification has changed";
        QTest::newRow("errored") << int(AccountState::Errored) << "An error occurred while refreshing 'Notch'";
        QTest::newRow("expired") << int(AccountState::Expired) << "'Notch' has expired and needs to be reauthenticated";
        QTest::newRow("gone") << int(AccountState::Gone) << "'Notch' no longer exists on the servers";
    }
    void refreshFailureOffersReauthentication()
    {
        QFETCH(int, state);
        QFETCH(QString, reason);
        World world;
        auto account = readyMsa("Notch", "0123456789abcdef0123456789abcdef");
        account->accountData()->accountState = AccountState(state);
        world.accounts.addAccount(account);
        world.accounts.setDefaultAccount(account);
        // Puts the state back when a refresh is asked for, so the account comes out of it just as
        // it went in.
        world.prompts.onRunTask = [account, state](Task*) { account->accountData()->accountState = AccountState(state); };
        Run run(world);
        QVERIFY(run.run());
        QVERIFY(world.prompts.calls.contains("reauth:" + reason));
        // The offer is declined by default, which cancels the launch instead of failing it.
        QCOMPARE(run.aborted->size(), 1);
    }

    void reauthenticationReplacesAccount()
    {
        World world;
        auto account = readyMsa("Notch", "0123456789abcdef0123456789abcdef");
        account->accountData()->accountState = AccountState::Expired;
        world.accounts.addAccount(account);
        world.accounts.setDefaultAccount(account);
        world.prompts.reauthenticate = true;
        // Same id and name as the expired account, but another token, so the session's token shows
        // which of the two was used.
        world.prompts.newAccount = readyMsa("Notch", "0123456789abcdef0123456789abcdef", "new-token");
        Run run(world);
        QVERIFY(run.run());
        QVERIFY(world.prompts.calls.contains("signIn"));
        // The new account takes the old one's place; a count of 2 would mean it had been added
        // beside it.
        QCOMPARE(world.accounts.count(), 1);
        QCOMPARE(world.accounts.defaultAccount(), world.prompts.newAccount);
        QCOMPARE(world.instance->lastSession->access_token, QString("new-token"));
        QCOMPARE(run.succeeded->size(), 1);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("reason");
        // The last prompt expected, as title and text. Empty means that the row does not check it.
        QTest::addColumn<QString>("box");
        const QString unverified = "Fabric Loader compatibility could not be verified for Minecraft 1.21.11.";
        const QString listNeeded = QString(loaderListNeeded);
        QTest::newRow("component file") << "component" << "Unsupported component: org.quiltmc.quilt-loader"
                                        << "critical:Unsupported instance|Unsupported component: org.quiltmc.quilt-loader";
        QTest::newRow("jvm arguments") << "jvm" << "Invalid Java arguments specified. Please fix this first." << "";
        // The service answered, but the list does not confirm this loader. The three rows from the
        // server error on have no usable answer and get the longer message.
        QTest::newRow("loader not listed") << "unlisted" << unverified << "critical:Unsupported Fabric Loader|" + unverified;
        QTest::newRow("wrong intermediary") << "intermediary" << unverified << "critical:Unsupported Fabric Loader|" + unverified;
        QTest::newRow("server error, no list kept") << "status500" << listNeeded << "critical:Unsupported Fabric Loader|" + listNeeded;
        QTest::newRow("stalled list, no list kept") << "stall" << listNeeded << "critical:Unsupported Fabric Loader|" + listNeeded;
        QTest::newRow("list past its bound, no list kept")
            << "oversized" << listNeeded << "critical:Unsupported Fabric Loader|" + listNeeded;
        // The address is refused before it is asked, and that gives the short message, not the one
        // about a first download.
        QTest::newRow("insecure address") << "insecure" << unverified << "critical:Unsupported Fabric Loader|" + unverified;
        QTest::newRow("loader changed before build") << "changed" << "Fabric Loader changed after verification." << "";
        QTest::newRow("settings unreadable before build")
            << "settings" << "Couldn't load the instance profile." << "critical:Error!|Couldn't load the instance profile.";
        QTest::newRow("no launch task") << "notask" << "Couldn't instantiate a launcher." << "";
        QTest::newRow("pin changed before go-ahead") << "profile" << "Instance changed after Fabric verification." << "";
        QTest::newRow("game failed") << "crash" << "Game crashed" << "";
        // The game never started: no failed game process is recorded.
        QTest::newRow("download before the game failed")
            << "download" << "The download of lwjgl.jar failed its check: Checksum mismatch" << "";
    }
    void failures()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, reason);
        QFETCH(QString, box);
        using game_fixtures::component;
        const QByteArray components =
            scenario == "component" ? game_fixtures::componentFile(QJsonArray{ component("net.minecraft", "1.21.11"),
                                                                               component("net.fabricmc.fabric-loader", "0.16.9"),
                                                                               component("org.quiltmc.quilt-loader", "1") })
                                    : pinnedComponents();
        World world(components, scenario != "profile");
        world.accounts.addAccount(MinecraftAccount::createOffline("Steve"));
        world.accounts.setDefaultAccount(world.accounts.at(0));
        // Demo mode brings up the name question, and its hook is where these two scenarios change
        // files: after the loader is verified and before the launch is built.
        Run run(world, scenario == "changed" || scenario == "settings" ? LaunchMode::Demo : LaunchMode::Online);
        if (scenario == "jvm")
            world.prompts.jvmOk = false;
        // The instance has loader 0.16.9, and this list offers only 0.15.0.
        if (scenario == "unlisted")
            world.net.server.setResponse("/v2/versions/loader/1.21.11", TestHttpServer::Response::ok(loaderList({ "0.15.0" })));
        // The loader is listed, but for intermediary 1.21.10, so the version match alone is not
        // enough.
        if (scenario == "intermediary")
            world.net.server.setResponse("/v2/versions/loader/1.21.11",
                                         TestHttpServer::Response::ok(loaderList({ "0.16.9" }, "1.21.10")));
        // The body would verify the loader. The refusal shows that the content of an error
        // response is not used.
        if (scenario == "status500")
            world.net.server.setResponse("/v2/versions/loader/1.21.11", TestHttpServer::Response::withStatus(500, loaderList({ "0.16.9" })));
        // The server accepts and never finishes; the shortened time-out of 200 ms keeps the test
        // quick.
        if (scenario == "stall") {
            TestHttpServer::Response stalled;
            stalled.stall = true;
            world.net.server.setResponse("/v2/versions/loader/1.21.11", stalled);
            run.controller->setLoaderListTimeoutForTests(200);
        }
        // Shared with the generator, which holds its own copy. In the other scenarios it stays 0
        // and the bound at the end holds trivially.
        auto sent = std::make_shared<qint64>(0);
        if (scenario == "oversized") {
            // A list that would verify the loader, padded far past the bound.
            world.net.env.bodyLimit = 64 * 1024;
            const QByteArray head = loaderList({ "0.16.9" });
            // 256 shifted by 20 bits is 256 MiB, against a limit of 64 KiB. The cast keeps the
            // arithmetic in 64 bits.
            TestHttpServer::Response padded = TestHttpServer::Response::streamed(qint64(256) << 20);
            // Hands out the list first and then only blanks. Blanks after a JSON value are still
            // valid JSON, so size is the only thing wrong with this answer. The value stored is
            // the furthest byte asked for.
            padded.generator = [head, sent](qint64 offset, qint64 max) {
                *sent = offset + max;
                return offset < head.size() ? head.mid(offset, max) : QByteArray(max, ' ');
            };
            world.net.server.setResponse("/v2/versions/loader/1.21.11", padded);
        }
        // A host name in place of the loopback address, which leaves no address the controller may
        // use.
        if (scenario == "insecure")
            world.config.setAddress("FABRIC_META", world.net.server.urlWithHost("example.org", "/").toString());
        // The verified loader was 0.16.9; the file now says 0.16.8, and the launch must notice
        // before it builds anything.
        if (scenario == "changed")
            world.prompts.onName = [&world] {
                TestFiles::write(world.root() + "/vrk-pack.json", pinnedComponents("0.16.8"));
            };
        if (scenario == "settings")
            world.prompts.onName = [&world] {
                // A folder where the settings file was cannot be read back.
                QFile::remove(world.root() + "/instance.cfg");
                QDir(world.root()).mkdir("instance.cfg");
            };
        if (scenario == "notask")
            world.instance->refuseTask = true;
        if (scenario == "crash")
            world.instance->crashReason = "Game crashed";
        if (scenario == "download")
            world.instance->preparationFailure = reason;
        // Has to be announced before the run. The test would also fail if the warning did not
        // come.
        if (scenario == "insecure")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No usable address for the Fabric loader list"));
        QVERIFY(run.run());
        QCOMPARE(run.failReason(), reason);
        // Compared with the last call, so nothing may be asked after the message box.
        if (!box.isEmpty())
            QCOMPARE(world.prompts.calls.last(), box);
        const QStringList history = world.history();
        QCOMPARE(history.first(), QString("Requested"));
        QCOMPARE(history.last(), "Failed: " + reason);
        // A crash adds "Game process failed: " between the request and the final failure. In the
        // download row the game never ran, so it keeps two entries.
        QCOMPARE(history.size(), scenario == "crash" ? 3 : 2);
        if (scenario == "crash")
            QCOMPARE(history[1], "Game process failed: " + reason);
        // Written on a worker, off the window.
        QTRY_COMPARE(QFileInfo::exists(world.root() + "/.quorvale/last-launch.log"), scenario == "crash" || scenario == "download");
        // Neither a late refusal nor a crash may leave the instance marked as running.
        if (scenario == "profile" || scenario == "crash")
            QVERIFY(!world.instance->isRunning());
        // Stopped near the bound, not read to its end.
        QVERIFY2(*sent < 32 * 1024 * 1024, qPrintable(QString::number(*sent)));
    }

    // A component file that does not read as a list refuses the launch naming
    // the file and what is wrong with it, and the window's list names it too.
    void damagedComponentFileIsNamed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("cause");
        // The first 30 bytes of a good file, so the text breaks off in the middle of the list.
        QTest::newRow("truncated") << pinnedComponents().left(30) << "Invalid instance components." << "It ends early";
        QTest::newRow("null") << QByteArray("null") << "Invalid instance components."
                              << "It holds null where an object belongs.";
        // The components themselves would be accepted; the format number alone is the reason to
        // refuse.
        QTest::newRow("newer format")
            << QByteArray(R"({"formatVersion": 2, "components": [{"uid": "net.minecraft", "version": "1.21.11"},
                              {"uid": "net.fabricmc.fabric-loader", "version": "0.16.9"}]})")
            << "Invalid instance components." << "It is in format 2, newer than this version of the program reads (1).";
        // This and the next value are markers, not file contents: the test creates a named pipe
        // for one and no file for the other.
        QTest::newRow("fifo") << QByteArray("<fifo>") << "Cannot read instance components." << "It is not a regular file";
        QTest::newRow("missing") << QByteArray("<missing>") << "Cannot read instance components." << "It does not exist.";
    }
    void damagedComponentFileIsNamed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, refusal);
        QFETCH(QString, cause);
        // The history an earlier launch wrote on a worker lands first.
        QTRY_VERIFY(!featureUpdatesPending());
        // In place before the world's files are read, and still there when the world is destroyed.
        KeptFiles kept;
        KeptFiles::Scoped keptScope(&kept);
        World world;
        world.accounts.addAccount(MinecraftAccount::createOffline("Steve"));
        world.accounts.setDefaultAccount(world.accounts.at(0));
        const QString path = world.root() + "/vrk-pack.json";
        // The world starts with a good file. It has to go first, also because mkfifo() fails on a
        // path that exists.
        QVERIFY(QFile::remove(path));
        // Opening a pipe that has no writer blocks, so a reader that did not look at the file type
        // first would hang here.
        if (bytes == "<fifo>")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (bytes != "<missing>")
            QVERIFY(TestFiles::write(path, bytes));
        Run run(world);
        QVERIFY(run.run());

        const QString reason = run.failReason();
        // The reason has two lines: the general refusal, then the path and what is wrong with it.
        QVERIFY2(reason.startsWith(refusal + "\n" + path + ": " + cause), qPrintable(reason));
        QCOMPARE(world.prompts.calls.last(), "critical:Unsupported instance|" + reason);
        // The checks that follow are about a damaged file that is still there, so a missing one
        // ends here.
        if (bytes == "<missing>")
            return;
        QStringList told;
        for (const KeptFile& file : kept.all())
            told << file.path + ": " + file.what;
        // One damaged file must give one entry, however often it was read during the launch.
        QVERIFY2(told.size() == 1, qPrintable(told.join('\n')));
        QCOMPARE(kept.all().first().path, path);
        QVERIFY2(kept.all().first().what.startsWith(cause), qPrintable(kept.all().first().what));
        // The launch must not rewrite a file it could not read. The pipe is left out, as reading
        // it would block.
        if (bytes != "<fifo>")
            QCOMPARE(TestFiles::read(path), bytes);
        // Lets the worker finish its history before the world and the kept list go away.
        QTRY_VERIFY(!featureUpdatesPending());
    }

    // Without an answer from the loader list service, the list kept from the
    // last answer decides; only when none was ever kept is the launch refused.
    void keptLoaderListWithoutTheService_data()
    {
        // What an earlier launch left behind: a list with the loader, a list without it, or
        // nothing when empty.
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("outage");
        QTest::addColumn<QString>("reason");
        const QString unverified = "Fabric Loader compatibility could not be verified for Minecraft 1.21.11.";
        QTest::newRow("kept, server error") << "listed" << "status500" << QString();
        QTest::newRow("kept, stalled") << "listed" << "stall" << QString();
        QTest::newRow("kept, closed port") << "listed" << "closed" << QString();
        // A kept list is judged like a fresh one: it was read and lacks the loader, so the answer
        // is "could not be verified" and not "never downloaded".
        QTest::newRow("kept without the loader") << "unlisted" << "status500" << unverified;
        QTest::newRow("never kept") << "" << "closed" << QString(loaderListNeeded);
    }
    void keptLoaderListWithoutTheService()
    {
        QFETCH(QString, kept);
        QFETCH(QString, outage);
        QFETCH(QString, reason);
        World world;
        world.accounts.addAccount(MinecraftAccount::createOffline("Steve"));
        world.accounts.setDefaultAccount(world.accounts.at(0));
        // The earlier launch runs in the same world, so whatever it keeps is there for the second
        // one.
        if (!kept.isEmpty()) {
            // An earlier launch that got its answer.
            if (kept == "unlisted")
                world.net.server.setResponse("/v2/versions/loader/1.21.11", TestHttpServer::Response::ok(loaderList({ "0.15.0" })));
            Run earlier(world);
            QVERIFY(earlier.run());
            // The "unlisted" launch is refused, yet its list is kept all the same; the later
            // refusal depends on that.
            QCOMPARE(earlier.succeeded->size(), kept == "listed" ? 1 : 0);
        }
        Run run(world);
        // Declared outside the branches, since an override made inside one would end before the
        // run.
        BuildConfigOverride config;
        if (outage == "status500") {
            world.net.server.setResponse("/v2/versions/loader/1.21.11", TestHttpServer::Response::withStatus(500));
        } else if (outage == "stall") {
            TestHttpServer::Response stalled;
            stalled.stall = true;
            world.net.server.setResponse("/v2/versions/loader/1.21.11", stalled);
            run.controller->setLoaderListTimeoutForTests(200);
        } else {
            // A server takes a free port and is destroyed at the end of the block. Its port then
            // has no listener, so connecting fails at once instead of timing out.
            quint16 closedPort = 0;
            {
                TestHttpServer gone;
                QVERIFY(gone.listen());
                closedPort = gone.port();
            }
            QUrl address = world.net.server.url("/");
            address.setPort(closedPort);
            config.setAddress("FABRIC_META", address.toString());
        }
        QVERIFY(run.run());
        // A launch that succeeds has no reason, so the empty column compares equal.
        QCOMPARE(run.failReason(), reason);
        QCOMPARE(run.succeeded->size(), reason.isEmpty() ? 1 : 0);
        if (!reason.isEmpty())
            QCOMPARE(world.prompts.calls.last(), "critical:Unsupported Fabric Loader|" + reason);
    }

    void noInstanceWritesNoHistory()
    {
        LaunchController controller;
        QSignalSpy failed(&controller, &Task::failed);
        controller.start();
        // The failure arrives within start(), so there is nothing to wait for.
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), QString("No instance specified!"));
    }

    void launchSequenceRefusedAborts()
    {
        World world;
        world.accounts.addAccount(MinecraftAccount::createOffline("Steve"));
        world.accounts.setDefaultAccount(world.accounts.at(0));
        // The question comes when the task is built and the game step is waiting, so refusing has
        // to stop a prepared launch.
        world.prompts.sequenceAccepted = false;
        Run run(world);
        QVERIFY(run.run());
        QCOMPARE(run.aborted->size(), 1);
        // The step exists but never got the go-ahead.
        QVERIFY(!world.instance->gameStep->proceeded);
        QCOMPARE(world.history(), QStringList{ "Requested" });
    }

    void profilerWaitsAndCanBeDisabled_data()
    {
        QTest::addColumn<bool>("disable");
        QTest::newRow("kept") << false;
        QTest::newRow("disabled") << true;
    }
    void profilerWaitsAndCanBeDisabled()
    {
        QFETCH(bool, disable);
        World world;
        world.accounts.addAccount(MinecraftAccount::createOffline("Steve"));
        world.accounts.setDefaultAccount(world.accounts.at(0));
        world.instance->settings()->set("Profiler", "generic");
        world.prompts.disableProfiler = disable;
        // Declared before the Run, because the controller is given its address.
        GenericProfilerFactory generic;
        Run run(world);
        run.controller->setProfiler(&generic);
        QVERIFY(run.run());
        QCOMPARE(run.succeeded->size(), 1);
        QVERIFY(world.prompts.calls.contains("waiting"));
        QCOMPARE(world.prompts.profilerMessage,
                 QString("The game launch is delayed until you press the button. This is the right time to setup the profiler, as the "
                         "profiler server is running now.\n\nStarted process: -1"));
        QVERIFY(world.instance->gameStep->proceeded);
        // Disabling empties the instance's setting for later launches; this launch goes on either
        // way.
        QCOMPARE(world.instance->settings()->get("Profiler").toString(), disable ? QString() : QString("generic"));
    }

    void profilerCheckFails()
    {
        World world;
        world.accounts.addAccount(MinecraftAccount::createOffline("Steve"));
        world.accounts.setDefaultAccount(world.accounts.at(0));
        JProfilerFactory jprofiler;
        // Registers the settings without filling in a path, which is what the check then complains
        // about.
        jprofiler.registerSettings(world.global.get());
        Run run(world);
        run.controller->setProfiler(&jprofiler);
        QVERIFY(run.run());
        QCOMPARE(run.failReason(), QString("Profiler startup failed!"));
        QCOMPARE(world.prompts.calls.last(), QString("critical:Error!|Profiler check for JProfiler failed: Empty path"));
        // The game was already prepared at this point and must stay held back.
        QVERIFY(!world.instance->gameStep->proceeded);
    }

    void profilerCannotStart()
    {
        World world;
        world.accounts.addAccount(MinecraftAccount::createOffline("Steve"));
        world.accounts.setDefaultAccount(world.accounts.at(0));
        BrokenProfilerFactory broken;
        Run run(world);
        run.controller->setProfiler(&broken);
        QVERIFY(run.run());
        QCOMPARE(run.failReason(), QString("Profiler startup failed!"));
        // The profiler's own text reaches a separate prompt, unlike the failed check, which shows
        // a plain message box.
        QVERIFY(world.prompts.calls.contains("profilerFailed:no such program"));
        QVERIFY(!world.instance->gameStep->proceeded);
    }

    // A question left open: the launch waits in the program's own loop with
    // nothing after it asked or started, and goes on from the answer.
    void waitsForTheAnswer_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("withAccount");
        QTest::addColumn<QString>("outcome");
        // Both rows without an account fail after the answer. What is tested is that nothing
        // happens before it.
        QTest::newRow("java arguments") << "jvm" << int(LaunchMode::Online) << false << "failed";
        QTest::newRow("no accounts") << "noAccounts" << int(LaunchMode::Online) << false << "failed";
        QTest::newRow("demo player name") << "name" << int(LaunchMode::Demo) << false << "succeeded";
        // The one question that comes after the launch task is built, so it needs an account to be
        // reached.
        QTest::newRow("launch sequence, game waiting") << "sequence" << int(LaunchMode::Online) << true << "succeeded";
    }
    void waitsForTheAnswer()
    {
        QFETCH(QString, question);
        QFETCH(int, mode);
        QFETCH(bool, withAccount);
        QFETCH(QString, outcome);
        World world;
        if (withAccount) {
            world.accounts.addAccount(MinecraftAccount::createOffline("Steve"));
            world.accounts.setDefaultAccount(world.accounts.at(0));
        }
        world.prompts.hold = { question };
        Run run(world, LaunchMode(mode));
        run.controller->start();
        QVERIFY(QTest::qWaitFor([&] { return world.prompts.held.contains(question); }));
        // A snapshot taken while the question is open. Another turn of the loop must add nothing
        // to it.
        const QStringList asked = world.prompts.calls;
        QCoreApplication::processEvents();
        QCOMPARE(world.prompts.calls, asked);
        QVERIFY(run.controller->isRunning());
        QVERIFY(run.finished->isEmpty());
        // At the sequence question the game step is there but held. At the earlier questions no
        // launch task may have been made.
        if (question == "sequence")
            QVERIFY(world.instance->gameStep && !world.instance->gameStep->proceeded);
        else
            QCOMPARE(world.instance->tasksMade, 0);

        QVERIFY(world.prompts.answerHeld(question));
        QVERIFY(QTest::qWaitFor([&] { return !run.finished->isEmpty(); }));
        // The outcomes exclude each other: one spy has a single entry and the other none.
        QCOMPARE(run.succeeded->size(), outcome == "succeeded" ? 1 : 0);
        QCOMPARE(run.failed->size(), outcome == "failed" ? 1 : 0);
    }

    // The window a question opened over goes away before the answer: the
    // launch is cancelled, a waiting game stopped.
    void windowGoneCancels_data()
    {
        QTest::addColumn<QString>("question");
        QTest::newRow("no accounts") << "noAccounts";
        QTest::newRow("launch sequence") << "sequence";
    }
    void windowGoneCancels()
    {
        QFETCH(QString, question);
        World world;
        // The other row needs the list empty, or its question would never come up.
        if (question == "sequence") {
            world.accounts.addAccount(MinecraftAccount::createOffline("Steve"));
            world.accounts.setDefaultAccount(world.accounts.at(0));
        }
        world.prompts.hold = { question };
        auto window = std::make_unique<QObject>();
        Run run(world);
        run.controller->setParentWidget(window.get());
        run.controller->start();
        QVERIFY(QTest::qWaitFor([&] { return world.prompts.held.contains(question); }));
        // The window goes while the question is still open, so the answer below comes from a
        // question without its window.
        window.reset();
        QVERIFY(world.prompts.answerHeld(question));
        // Counted right after the answer, with no wait in between: it cancels the launch and is
        // not taken as a yes or a no.
        QCOMPARE(run.aborted->size(), 1);
        QVERIFY(run.failed->isEmpty());
        if (question == "sequence")
            QVERIFY(!world.instance->gameStep->proceeded);
        // The question stays the last call, so no message box or follow-up is opened over a window
        // that is gone.
        QCOMPARE(world.prompts.calls.last(), question == "sequence" ? QString("sequence") : QString("noAccounts"));
    }

    // An answer that comes after the controller is gone changes nothing.
    void answerAfterTheControllerIsGone()
    {
        World world;
        world.prompts.hold = { "noAccounts" };
        // On the heap, so that the whole run can be destroyed while its question is open.
        auto run = std::make_unique<Run>(world);
        run->controller->start();
        QVERIFY(QTest::qWaitFor([&] { return world.prompts.held.contains("noAccounts"); }));
        run.reset();
        // The answer is still delivered, but the destroyed controller must not react: no further
        // prompt appears.
        QVERIFY(world.prompts.answerHeld("noAccounts"));
        QCOMPARE(world.prompts.calls.last(), QString("noAccounts"));
    }

    // The kill question waits for its answer with the game running on.
    void killWaitsForTheAnswer()
    {
        World world;
        world.accounts.addAccount(MinecraftAccount::createOffline("Steve"));
        world.accounts.setDefaultAccount(world.accounts.at(0));
        // Held and never answered, so the launch has to finish with the question still open.
        world.prompts.hold = { "kill" };
        Run run(world);
        QList<bool> answers;
        // Runs when the launch sequence is confirmed, the moment at which the game is prepared and
        // waiting.
        world.prompts.onSequence = [&] {
            run.controller->askToKill([&](bool killed) { answers << killed; });
            QVERIFY(!run.controller->abort());
        };
        QVERIFY(run.run());
        QCOMPARE(run.succeeded->size(), 1);
        // An unanswered question must not call back with either value, not even when the launch
        // ends.
        QVERIFY(answers.isEmpty());
    }

    void killBeforeTaskGoesOn()
    {
        World world;
        world.accounts.addAccount(MinecraftAccount::createOffline("Steve"));
        world.accounts.setDefaultAccount(world.accounts.at(0));
        Run run(world);
        // Before the start there is no task to stop: abort() reports success, asks nothing and
        // does not spoil the launch that follows.
        QVERIFY(run.controller->abort());
        QVERIFY(run.run());
        QCOMPARE(run.succeeded->size(), 1);
        QVERIFY(!world.prompts.calls.contains("kill"));
    }

    void killAsks_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void killAsks()
    {
        QFETCH(bool, yes);
        World world;
        world.accounts.addAccount(MinecraftAccount::createOffline("Steve"));
        world.accounts.setDefaultAccount(world.accounts.at(0));
        world.prompts.kill = yes;
        Run run(world);
        // Begins as the opposite of what is expected, so a callback that never comes fails the
        // comparison.
        bool answer = !yes;
        world.prompts.onSequence = [&] { run.controller->askToKill([&](bool killed) { answer = killed; }); };
        QVERIFY(run.run());
        QCOMPARE(answer, yes);
        QVERIFY(world.prompts.calls.contains("kill"));
        // Agreeing to the kill ends as a failure with the reason "Aborted"; refusing lets the
        // launch run to its end.
        if (yes) {
            QCOMPARE(run.failReason(), QString("Aborted"));
            QVERIFY(!world.instance->gameStep->proceeded);
        } else {
            QCOMPARE(run.succeeded->size(), 1);
        }
    }

    void longReasonIsCut()
    {
        World world;
        world.accounts.addAccount(MinecraftAccount::createOffline("Steve"));
        world.accounts.setDefaultAccount(world.accounts.at(0));
        // Longer than both limits: the history keeps 500 of the 700 characters and the notice 200,
        // while the failure reason and the recovery call get them all.
        const QString reason = QString(700, QChar('r'));
        world.instance->crashReason = reason;
        Run run(world);
        QVERIFY(run.run());
        QCOMPARE(run.failReason(), reason);
        QVERIFY(settleFeatureChanges());
        const QJsonArray history = FeatureStore::read(world.root())["launchHistory"].toArray();
        // Requested, game process failed, failed. The last two both carry the shortened reason.
        QCOMPARE(history.size(), 3);
        QCOMPARE(history[1].toObject()["reason"].toString(), reason.left(500));
        QCOMPARE(history[2].toObject()["reason"].toString(), reason.left(500));
        QCOMPARE(world.services.notices, QStringList{ "failures|Minecraft launch failed|" + reason.left(200) });
        QCOMPARE(world.services.calls.last(), "recovery:" + reason);
    }

    void failureRecordIsRedactedAndCensored()
    {
        World world;
        const QString token = "tok-1234567890";
        world.accounts.addAccount(readyMsa("Notch", "0123456789abcdef0123456789abcdef", token));
        world.accounts.setDefaultAccount(world.accounts.at(0));
        // The token is placed in the reason on purpose, so that it travels into the history and
        // the notice as well as the log.
        world.instance->crashReason = "crashed holding " + token + " from 10.1.2.3";
        Run run(world);
        QVERIFY(run.run());
        const QString path = world.root() + "/.quorvale/last-launch.log";
        QTRY_VERIFY(QFileInfo::exists(path));
        const QString log = QString::fromUtf8(TestFiles::read(path));
        QVERIFY(log.contains("game says <ACCESS TOKEN>"));
        QVERIFY(!log.contains(token));
        // Masked down to the two bits of interest: neither the group nor others may read the log.
        QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        const QStringList history = world.history();
        // Only the token is replaced here; the address stays readable.
        QCOMPARE(history[1], QString("Game process failed: crashed holding <ACCESS TOKEN> from 10.1.2.3"));
        QCOMPARE(world.services.notices.first(), QString("failures|Minecraft launch failed|crashed holding <ACCESS TOKEN> from 10.1.2.3"));
    }

    void showConsoleOpensInstanceWindow()
    {
        World world;
        world.accounts.addAccount(MinecraftAccount::createOffline("Steve"));
        world.accounts.setDefaultAccount(world.accounts.at(0));
        world.global->set("ShowConsole", true);
        Run run(world);
        QVERIFY(run.run());
        QVERIFY(world.services.calls.contains("instanceWindow"));
    }

    void unreadableHistoryLeftAloneLaunchGoesOn()
    {
        World world;
        world.accounts.addAccount(MinecraftAccount::createOffline("Steve"));
        world.accounts.setDefaultAccount(world.accounts.at(0));
        QVERIFY(TestFiles::write(world.root() + "/.quorvale/features.json", "[not an object]"));
        // Each call covers one warning. A normal launch writes the history twice, on request and
        // at exit, so two are announced.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Not recording"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Not recording"));
        Run run(world);
        QVERIFY(run.run());
        QCOMPARE(run.succeeded->size(), 1);
        // The worker has to be done before the file is compared, or an overwrite could come too
        // late to be seen.
        QVERIFY(settleFeatureChanges());
        QCOMPARE(TestFiles::read(world.root() + "/.quorvale/features.json"), QByteArray("[not an object]"));
    }
};

QTEST_MAIN(LaunchControllerTest)
#include "LaunchControllerTest.moc"
