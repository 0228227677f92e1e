/*
 * Lets a test drive a real LaunchController through a launch whose surroundings are all scripted.
 * World owns the settings, instance, accounts, cache and local server and installs the fakes; Run
 * puts a controller over that instance and waits for its end. What the controller asks for arrives
 * in FakeServices and FakePrompts, which note it and answer from plain fields, while
 * createLaunchTask keeps the session and target it was given and builds the steps. Set the fields
 * before starting the controller, and let the World outlive the Run, as the controller gets a raw
 * pointer to its instance.
 */
#pragma once

// A 1.21.11 + Fabric game instance whose launch chain is this layer's steps
// plus one step that asks for the go-ahead, the loader list served locally,
// and scripted services and prompts.

#include "game/GameFixtures.h"
#include "game/PackProfile.h"
#include "auth/AccountList.h"
#include "auth/MinecraftAccount.h"
#include "game/controller/LaunchController.h"
#include "game/controller/LaunchPrompts.h"
#include "game/controller/LaunchServices.h"
#include "launch/LaunchStep.h"
#include "launch/LaunchTask.h"
#include "launch/TextPrint.h"
#include "instances/FeatureStore.h"
#include "support/FeatureChanges.h"
#include "net/HttpMetaCache.h"
#include "support/TestEnv.h"

#include "buildconfig/BuildConfigOverride.h"

#include <QJsonArray>
#include <QMap>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace controllertest {

// Asks for the go-ahead; on it, writes a line holding the access token and
// then ends as the game would.
class GameStep : public LaunchStep {
public:
    GameStep(LaunchTask* parent, QString crashReason) : LaunchStep(parent), crashReason(std::move(crashReason)) {}
    QString crashReason;
    // Stays false when the launch ended before the go-ahead, which tells a stopped launch from one
    // that reached the game.
    bool proceeded = false;
    QString secretToPrint;

    bool canAbort() const override { return true; }
    bool startsTheGame() const override { return true; }
    // Ends the step inside the call: there is no process to stop or wait for.
    bool abort() override
    {
        emitAborted();
        return true;
    }
    void proceed() override
    {
        // The line goes out before the end is emitted, so it is logged while the step still runs.
        // It carries the token, for which createLaunchTask adds a censor entry, so a test can look
        // for the token in the log.
        proceeded = true;
        emit logLine("game says " + secretToPrint, MessageLevel::StandardOutput);
        // An empty reason is a normal exit; any other text becomes the step's failure reason.
        if (crashReason.isEmpty())
            emitSucceeded();
        else
            emitFailed(crashReason);
    }

protected:
    // Emits no end, so the step keeps running until proceed() or abort() is called.
    void executeTask() override { emit readyForLaunch(); }
};

// A step before the game's that fails, as a download of the launch would.
class FailingPreparation : public LaunchStep {
public:
    FailingPreparation(LaunchTask* parent, QString reason) : LaunchStep(parent), m_reason(std::move(reason)) {}

protected:
    void executeTask() override { emitFailed(m_reason); }

private:
    QString m_reason;
};

// The first three fields are inputs that a test sets before the launch; the others are written by
// createLaunchTask for the test to read afterwards.
class TestGameInstance : public MinecraftInstance {
public:
    using MinecraftInstance::MinecraftInstance;

    QString crashReason;
    // Non-empty: the launch fails with it before the game's step.
    QString preparationFailure;
    // Makes createLaunchTask return null. The session and target are still recorded, but tasksMade
    // and gameStep keep their earlier values.
    bool refuseTask = false;
    AuthSessionPtr lastSession;
    MinecraftTargetPtr lastTarget;
    // Not owned: the step belongs to the task it was appended to, so use this only while that task
    // lives. Null until a first task is made, and then the step of the latest one.
    GameStep* gameStep = nullptr;
    int tasksMade = 0;

    LaunchTask* createLaunchTask(AuthSessionPtr session, MinecraftTargetPtr target) override
    {
        lastSession = session;
        lastTarget = target;
        if (refuseTask)
            return nullptr;
        ++tasksMade;
        auto task = LaunchTask::create(this);
        // Taken before the task is moved into setLaunchTask, since the steps need their parent and
        // the caller needs the result.
        LaunchTask* raw = task.get();
        raw->appendStep(shared_qobject_ptr<LaunchStep>(
            new TextPrint(raw, "Minecraft folder is:\n  " + gameRoot() + "\n", MessageLevel::Launcher)));
        if (!preparationFailure.isEmpty())
            raw->appendStep(shared_qobject_ptr<LaunchStep>(new FailingPreparation(raw, preparationFailure)));
        // The reason is copied into the step here, so a later change of the instance's crashReason
        // only reaches the next task.
        gameStep = new GameStep(raw, crashReason);
        gameStep->secretToPrint = session ? session->access_token : QString();
        raw->appendStep(shared_qobject_ptr<LaunchStep>(gameStep));
        if (session) {
            QMap<QString, QString> filter;
            // An empty token and "0" get no entry, as neither is distinct text: "0" also occurs in
            // a plain version such as 1.20.1.
            if (session->access_token != "0" && !session->access_token.isEmpty())
                filter.insert(session->access_token, "<ACCESS TOKEN>");
            if (!session->uuid.isEmpty())
                filter.insert(session->uuid, "<PROFILE ID>");
            raw->setCensorFilter(filter);
        }
        setLaunchTask(std::move(task));
        return raw;
    }
};

// The three pointers are borrowed and null until World's constructor fills them. Notices go to a
// list of their own, so a check of `calls` doesn't have to account for them.
struct FakeServices : LaunchServices {
    QNetworkAccessManager* nam = nullptr;
    AccountList* accountList = nullptr;
    SettingsObject* settings = nullptr;
    QStringList calls;
    // Runs before the controller is told the settings were closed, so a test can change a setting
    // here as a user would in the window.
    std::function<void()> onShowGlobalSettings;
    QStringList notices;

    QNetworkAccessManager* network() override { return nam; }
    AccountList* accounts() override { return accountList; }
    SettingsObject* globalSettings() override { return settings; }
    // done() runs inside this call, so the controller has already gone on by the time it returns.
    // For a page "java" the record is "settings:java".
    void showGlobalSettings(QObject*, const QString& page, QObject*, std::function<void()> done) override
    {
        calls << "settings:" + page;
        if (onShowGlobalSettings)
            onShowGlobalSettings();
        done();
    }
    void showInstanceWindow(BaseInstance*) override { calls << "instanceWindow"; }
    void showLaunchRecovery(QObject*, MinecraftInstance*, const QString& reason) override { calls << "recovery:" + reason; }
    void notify(const QString& category, const QString& title, const QString& message) override
    {
        notices << category + "|" + title + "|" + message;
    }
};

// Scripted answers, given inside the call; with `hold` set, the questions named
// there wait in `held` until the test answers them.
struct FakePrompts : LaunchPrompts {
    QStringList calls;
    bool jvmOk = true;
    NoAccountsAnswer noAccounts = NoAccountsAnswer::No;
    MinecraftAccountPtr selected;
    bool selectedAsDefault = false;
    // Gets the task before anything is done with it, whether or not it is then run for real.
    std::function<void(Task*)> onRunTask;
    // Runs the task as the default does, instead of only telling it ended.
    bool runTasksForReal = false;
    bool profileCreated = false;
    std::function<void()> onSetupProfile;
    bool reauthenticate = false;
    MinecraftAccountPtr newAccount;
    bool playDemo = false;
    // std::nullopt answers with no name at all, which is not the same as an empty name.
    std::optional<QString> playerName = QString("Alex");
    std::function<void()> onName;
    QString nameTitle, nameMessage, nameInitial;
    bool sequenceAccepted = true;
    std::function<void()> onSequence;
    bool disableProfiler = false;
    QString profilerMessage;
    bool kill = true;
    // Takes the bare question name, not the recorded text: "jvm" holds a question that `calls`
    // shows as "jvm:" and the arguments. Progress and the plain messages don't go through reply(),
    // so they can't be held.
    QStringList hold;
    // One answer per name: the same question asked again while held replaces the earlier callback,
    // which is then never called.
    QMap<QString, std::function<void()>> held;

    // Answers the held question with the scripted answer; false when none waits.
    bool answerHeld(const QString& question)
    {
        // Taken out before it runs, so an answer that leads to the same question again can be held
        // anew. A name that isn't waiting yields an empty function.
        const auto answer = held.take(question);
        if (!answer)
            return false;
        answer();
        return true;
    }

    void checkJvmArguments(QObject*, const QString& arguments, QObject*, std::function<void(bool)> answer) override
    {
        calls << "jvm:" + arguments;
        // The field is read when the lambda runs, not when the question is asked, so a test can
        // still change the answer of a held question. The other questions work the same way.
        reply("jvm", [this, answer] { answer(jvmOk); });
    }
    void showCritical(QObject*, const QString& title, const QString& text) override { calls << "critical:" + title + "|" + text; }
    void askOpenAccountManager(QObject*, QObject*, std::function<void(NoAccountsAnswer)> answer) override
    {
        calls << "noAccounts";
        reply("noAccounts", [this, answer] { answer(noAccounts); });
    }
    void selectAccount(QObject*, const QString& message, int flags, QObject*,
                       std::function<void(MinecraftAccountPtr, bool)> answer) override
    {
        // A message "Pick" with flags 3 is recorded as "select:Pick|3".
        calls << QString("select:%1|%2").arg(message).arg(flags);
        reply("select", [this, answer] { answer(selected, selectedAsDefault); });
    }
    void runTask(QObject* window, Task* task, const QString& skipLabel, QObject* context, std::function<void()> done) override
    {
        calls << "progress:" + skipLabel;
        if (onRunTask)
            onRunTask(task);
        // The default takes over `done`, hence the early return. Otherwise `done` is queued on the
        // context: it runs from the event loop after this call has returned, and is dropped if the
        // context is destroyed first.
        if (runTasksForReal) {
            LaunchPrompts::runTask(window, task, skipLabel, context, std::move(done));
            return;
        }
        // As a window closed on the task's end would: the task itself is not run.
        if (done && context)
            QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
    }
    void setupProfile(QObject*, MinecraftAccountPtr, QObject*, std::function<void(bool)> answer) override
    {
        calls << "setupProfile";
        reply("setupProfile", [this, answer] {
            // The hook comes before the answer, so what it changes is in place when the controller
            // goes on; it can even set profileCreated.
            if (onSetupProfile)
                onSetupProfile();
            answer(profileCreated);
        });
    }
    void askReauthenticate(QObject*, const QString& reason, QObject*, std::function<void(bool)> answer) override
    {
        calls << "reauth:" + reason;
        reply("reauth", [this, answer] { answer(reauthenticate); });
    }
    void signInNewAccount(QObject*, QObject*, std::function<void(MinecraftAccountPtr)> answer) override
    {
        calls << "signIn";
        reply("signIn", [this, answer] { answer(newAccount); });
    }
    void askToPlayDemo(QObject*, const QString& text, QObject*, std::function<void(bool)> answer) override
    {
        calls << "demo:" + text;
        reply("demo", [this, answer] { answer(playDemo); });
    }
    void askPlayerName(QObject*, const QString& title, const QString& message, const QString& initial, QObject*,
                       std::function<void(std::optional<QString>)> answer) override
    {
        calls << "name";
        // Saved when the question is asked, so the texts can be checked while it is held. The next
        // name question overwrites them.
        nameTitle = title;
        nameMessage = message;
        nameInitial = initial;
        reply("name", [this, answer] {
            if (onName)
                onName();
            answer(playerName);
        });
    }
    void runLaunchSequence(QObject*, const QColor&, QObject*, std::function<void(bool)> answer) override
    {
        calls << "sequence";
        reply("sequence", [this, answer] {
            if (onSequence)
                onSequence();
            answer(sequenceAccepted);
        });
    }
    void waitForProfiler(QObject*, const QString& message, QObject*, std::function<void(bool)> answer) override
    {
        calls << "waiting";
        profilerMessage = message;
        reply("waiting", [this, answer] { answer(disableProfiler); });
    }
    void showProfilerFailed(const QString& message) override { calls << "profilerFailed:" + message; }
    void confirmKill(QObject*, QObject*, std::function<void(bool)> answer) override
    {
        calls << "kill";
        reply("kill", [this, answer] { answer(kill); });
    }

private:
    // Each question is recorded by its caller before it gets here, so a held one shows in `calls`
    // too. When not held, the answer runs at once and the controller is re-entered from within its
    // own question.
    void reply(const QString& question, std::function<void()> answer)
    {
        if (hold.contains(question))
            held.insert(question, std::move(answer));
        else
            answer();
    }
};

// Keeps the order given and pairs each loader with the same intermediary: "0.16.9" becomes an
// object with loader version 0.16.9 and intermediary version 1.21.11. No loaders give an empty
// array.
inline QByteArray loaderList(const QStringList& loaders, const QString& intermediary = "1.21.11")
{
    QJsonArray list;
    for (const QString& loader : loaders)
        list.append(QJsonObject{ { "loader", QJsonObject{ { "version", loader } } },
                                 { "intermediary", QJsonObject{ { "version", intermediary } } } });
    return QJsonDocument(list).toJson();
}

// Only the loader's version varies. The default is the first entry of the list World serves;
// "0.16.8" pins the second one instead.
inline QByteArray pinnedComponents(const QString& loader = "0.16.9")
{
    // As a resolved list is saved: the version also as "cachedVersion".
    const auto component = [](const QString& uid, const QString& version) {
        return game_fixtures::component(uid, version, QJsonObject{ { "cachedVersion", version } });
    };
    return game_fixtures::componentFile(QJsonArray{ component("net.minecraft", "1.21.11"),
                                                    component("net.fabricmc.intermediary", "1.21.11"),
                                                    component("net.fabricmc.fabric-loader", loader) });
}

// Builds an account that is signed in, owns the game and has a profile, without any request. It
// isn't added to a list: the caller does that where the test needs it.
inline MinecraftAccountPtr readyMsa(const QString& name, const QString& profileId, const QString& token = "secret-access-token")
{
    MinecraftAccountPtr account = MinecraftAccount::createBlankMSA();
    AccountData* data = account->accountData();
    data->minecraftProfile.id = profileId;
    data->minecraftProfile.name = name;
    data->minecraftEntitlement.ownsMinecraft = true;
    data->minecraftEntitlement.canPlayMinecraft = true;
    data->yggdrasilToken.token = token;
    data->yggdrasilToken.issueInstant = QDateTime::currentDateTimeUtc();
    // A day ahead, so the token doesn't expire while a test runs.
    data->yggdrasilToken.notAfter = QDateTime::currentDateTimeUtc().addDays(1);
    data->accountState = AccountState::Ready;
    return account;
}

// One instance, the loader list server, the fakes installed.
struct World {
    // The order of the members matters, as they are built from the top down and destroyed in
    // reverse. The cache needs the folder, the config needs the server's address, and the guards
    // point at the fakes, so they must go before them; the instance likewise goes before the
    // global settings it uses.
    QTemporaryDir dir;
    std::unique_ptr<INISettingsObject> global;
    std::unique_ptr<TestGameInstance> instance;
    AccountList accounts;
    NetFixture net;
    // The download cache, where the last loader list answered is kept.
    HttpMetaCache cache{ dir.filePath("metacache") };
    FakeServices services;
    FakePrompts prompts;
    LaunchServices::Scoped servicesGuard{ &services };
    LaunchPrompts::Scoped promptsGuard{ &prompts };
    // The server printing looks these hosts up: never the internet.
    BuildConfigOverride config{ { "FABRIC_META", net.server.url("/").toString() },
                                { "MSA_IDENTITY", "https://localhost" },
                                { "MINECRAFT_SESSION", "https://127.0.0.1" },
                                { "MINECRAFT_TEXTURES", "https://textures.invalid" },
                                { "MINECRAFT_API", "https://localhost" } };

    // Pass other components to start from another pack, or loadComponents = false to leave the
    // profile unloaded when the controller gets the instance.
    explicit World(const QByteArray& components = pinnedComponents(), bool loadComponents = true)
    {
        global = game_fixtures::makeGlobalSettings(dir.path() + "/global.cfg");
        global->registerSetting("LastOfflinePlayerName", QString());
        const QString folder = game_fixtures::makeInstanceFolder(dir.path(), "inst", components);
        instance = std::make_unique<TestGameInstance>(global.get(), std::make_shared<INISettingsObject>(folder + "/instance.cfg"), folder);
        if (loadComponents)
            instance->getPackProfile()->load();
        cache.addBase("general", dir.filePath("cache"));
        net.env.cache = &cache;
        services.nam = &net.nam;
        services.accountList = &accounts;
        services.settings = global.get();
        // Covers game version 1.21.11 only; a test whose components name another version has to
        // set a response for that path itself.
        net.server.setResponse("/v2/versions/loader/1.21.11", TestHttpServer::Response::ok(loaderList({ "0.16.9", "0.16.8" })));
    }

    QString root() const { return instance->instanceRoot(); }

    // The launch history once its entries asked so far are written.
    QStringList history() const
    {
        settleFeatureChanges();
        QStringList out;
        const QJsonArray entries = FeatureStore::read(root())["launchHistory"].toArray();
        for (const auto& value : entries) {
            const QJsonObject entry = value.toObject();
            // The key's presence decides: state "failed" with reason "boom" gives "failed: boom",
            // without the key just "failed", and with an empty reason "failed: ".
            out << (entry.contains("reason") ? entry["state"].toString() + ": " + entry["reason"].toString() : entry["state"].toString());
        }
        return out;
    }
};

// A controller for the world's instance; run() starts it and waits for its end.
struct Run {
    std::unique_ptr<LaunchController> controller = std::make_unique<LaunchController>();
    std::unique_ptr<QSignalSpy> finished;
    std::unique_ptr<QSignalSpy> failed;
    std::unique_ptr<QSignalSpy> aborted;
    std::unique_ptr<QSignalSpy> succeeded;

    // The spies are attached before the start, so an end emitted within start() is counted too.
    explicit Run(World& world, LaunchMode mode = LaunchMode::Online)
    {
        controller->setInstance(world.instance.get());
        controller->setLaunchMode(mode);
        finished = std::make_unique<QSignalSpy>(controller.get(), &Task::finished);
        failed = std::make_unique<QSignalSpy>(controller.get(), &Task::failed);
        aborted = std::make_unique<QSignalSpy>(controller.get(), &Task::aborted);
        succeeded = std::make_unique<QSignalSpy>(controller.get(), &Task::succeeded);
    }

    // True means only that the task finished, however it ended; look at the other spies for that.
    // The wait runs the event loop, which the queued callbacks and the local server's replies
    // need. False comes after 15 seconds, as when a held question is never answered, so such a
    // test starts the controller itself.
    bool run()
    {
        controller->start();
        return QTest::qWaitFor([this] { return finished->size() > 0; }, 15000);
    }
    // Empty when the task didn't fail, but also when it failed without a reason; `failed` tells
    // the two apart.
    QString failReason() const { return failed->isEmpty() ? QString() : failed->first().first().toString(); }
};

}  // namespace controllertest
