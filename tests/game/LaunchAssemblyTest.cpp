/*
 * Checks what a Minecraft instance prepares for a launch: the order of the steps, the filter that
 * censors the log, the load-and-check task and the entries of the launch menu. init() builds a new
 * instance for each test and installs a fake of the game services, which answers from fields the
 * test fills in and records launches instead of performing them. Launch tasks are assembled and
 * inspected here but not started; of the tasks, only MinecraftLoadAndCheck runs. Whatever the fake
 * should answer has to be set before the instance is asked.
 */
#include "GameFixtures.h"

#include "game/GameServices.h"
#include "game/MinecraftInstance.h"
#include "game/MinecraftLoadAndCheck.h"
#include "game/PackProfile.h"
#include "auth/AccountList.h"
#include "auth/AuthSession.h"
#include "auth/MinecraftAccount.h"
#include "launch/BaseProfiler.h"
#include "launch/LaunchStep.h"
#include "launch/LaunchTask.h"
#include "launch/MinecraftTarget.h"
#include "meta/LaunchProfile.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace game_fixtures;

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace launchassemblytest {

// The field works answers both check overloads, which decides whether the menu entry is enabled.
// createTool yields null, so this factory serves for menu entries but cannot start a profiler.
struct FakeProfilerFactory : BaseProfilerFactory {
    QString label;
    bool works = true;
    QString name() const override { return label; }
    void registerSettings(SettingsObject*) override {}
    BaseExternalTool* createTool(BaseInstance*, QObject*) override { return nullptr; }
    bool check(QString*) override { return works; }
    bool check(const QString&, QString*) override { return works; }
};

struct FakeGameServices : GameServices {
    QString refusal;
    // This pointer and those in factories are borrowed: the test keeps the accounts and factories
    // on its own stack. init() makes a new fake, so none of them carries over into the next test.
    AccountList* accountList = nullptr;
    QMap<QString, BaseProfilerFactory*> factories;
    QList<std::pair<LaunchMode, MinecraftAccountPtr>> launches;

    // An empty text lets the profile pass; other text refuses it and becomes the fail reason of
    // the load-and-check task.
    QString validateLaunchProfile(PackProfile*) override { return refusal; }
    AccountList* accounts() override { return accountList; }
    QMap<QString, BaseProfilerFactory*> profilers() override { return factories; }
    bool launch(BaseInstance*, LaunchMode mode, std::shared_ptr<MinecraftTarget>, MinecraftAccountPtr account,
                const QString&) override
    {
        launches.append({ mode, account });
        return true;
    }
};

// Builds a session with fixed values, so the tests can name the exact texts to be censored. Only
// Online gets an access token; Offline and Demo both go through makeOffline.
AuthSessionPtr sessionFor(LaunchMode mode, const QString& userType)
{
    auto session = std::make_shared<AuthSession>();
    if (mode == LaunchMode::Online) {
        session->access_token = "secret";
        session->uuid = "0123456789abcdef0123456789abcdef";
        // Joins the token and the uuid, so both must be set first. With the values above the
        // result is "token:secret:0123456789abcdef0123456789abcdef", which censorFilter expects as
        // a key.
        session->session = AuthSession::sessionText(session->access_token, session->uuid);
    } else {
        session->makeOffline("Player");
        // Set after makeOffline so that the uuid is this known value, whatever the call put there.
        session->uuid = "00000000000000000000000000000002";
    }
    session->user_type = userType;
    session->status = mode;
    return session;
}

}  // namespace launchassemblytest

using namespace launchassemblytest;

class LaunchAssemblyTest : public QObject {
    Q_OBJECT

    std::unique_ptr<GameInstanceFixture> f;
    std::unique_ptr<FakeGameServices> fake;
    // Declared after fake, which it points to, so it is also destroyed before it.
    std::unique_ptr<GameServices::Scoped> installed;

    MinecraftInstance* instance() const { return f->instance.get(); }

    // Reads the class names from the meta objects, so a step class without its own Q_OBJECT would
    // show up under the name of its base. Steps that wrap a task all read "TaskStepWrapper",
    // whichever task is inside.
    static QStringList stepNames(LaunchTask* task)
    {
        QStringList names;
        for (const auto& step : task->steps())
            names.append(QString::fromLatin1(step->metaObject()->className()));
        return names;
    }

    void useLocalList(const QString& gameVersion = "1.21.11")
    {
        // The game's metadata is written as a patch of the instance, with the same version as the
        // component in the list, so the offline reload needs neither the network nor the metadata
        // cache.
        TestFiles::write(f->folder + "/patches/net.minecraft.json",
                         MetaTree::compact({ { "formatVersion", 1 }, { "uid", "net.minecraft" }, { "version", gameVersion } }));
        f->writeList({ component("net.minecraft", gameVersion) });
        QVERIFY(f->list()->reload(Net::Mode::Offline));
    }

private slots:
    void init()
    {
        f = std::make_unique<GameInstanceFixture>();
        QVERIFY(f->ok());
        fake = std::make_unique<FakeGameServices>();
        installed = std::make_unique<GameServices::Scoped>(fake.get());
        // The tests write to instance()->settings() directly, so the settings have to be
        // registered before the test body runs.
        instance()->registerInstanceSettings();
    }

    void cleanup()
    {
        // The services are uninstalled before the fake behind them is freed.
        installed.reset();
        fake.reset();
        f.reset();
        // Objects handed to deleteLater during the teardown are destroyed now, not in the middle
        // of the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void stepsInOrder_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("userType");
        QTest::addColumn<bool>("commands");
        QTest::addColumn<int>("port");  // 0: no target
        QTest::addColumn<QStringList>("expected");
        // The expected lists are put together from three blocks that keep their inner order; the
        // rows differ in what stands before, between and after them. The mode travels as an int,
        // and stepsInOrder casts it back.
        const QStringList load{ "TaskStepWrapper", "AutoInstallJava", "CheckJava", "VerifyJavaInstall" };
        const QStringList updates{ "TaskStepWrapper", "TaskStepWrapper", "TaskStepWrapper", "TaskStepWrapper" };
        const QStringList game{ "ModMinecraftJar", "ScanModFolders", "EnsureAvailableMemory", "PrintInstanceInfo", "ExtractNatives", "ReconstructAssets", "LauncherPartLaunch" };
        QTest::newRow("online, no commands") << int(LaunchMode::Online) << "msa" << false << 0
                                             << QStringList{ "TextPrint", "CreateGameFolders" } + load + QStringList{ "ClaimAccount" } + updates + game;
        // Each of the three command settings adds one LaunchCommand: before the load block, after
        // it, and at the very end. An offline account has nothing to claim, so ClaimAccount is
        // absent, yet the updates still run.
        QTest::newRow("offline account, commands")
            << int(LaunchMode::Offline) << "offline" << true << 0
            << QStringList{ "TextPrint", "CreateGameFolders", "LaunchCommand" } + load + QStringList{ "LaunchCommand" } + updates + game +
                   QStringList{ "LaunchCommand" };
        // The user type decides here: a signed-in account launched offline skips the updates and
        // only has its libraries checked, while the offline account above keeps the updates in the
        // same mode.
        QTest::newRow("signed-in account offline") << int(LaunchMode::Offline) << "msa" << false << 0
                                                   << QStringList{ "TextPrint", "CreateGameFolders" } + load + QStringList{ "EnsureOfflineLibraries" } + game;
        QTest::newRow("demo") << int(LaunchMode::Demo) << "" << false << 0
                              << QStringList{ "TextPrint", "CreateGameFolders" } + load + QStringList{ "ClaimAccount" } + updates + game;
        // An unrecognised user type is treated like a signed-in account, so only "offline" itself
        // keeps the updates in offline mode.
        QTest::newRow("other account offline") << int(LaunchMode::Offline) << "unknown" << false << 0
                                               << QStringList{ "TextPrint", "CreateGameFolders" } + load + QStringList{ "EnsureOfflineLibraries" } + game;
        // The address lookup belongs to port 25565, the default of Minecraft servers, and comes
        // before the load block. The next row shows that the neighbouring port 25566 gets no
        // lookup.
        QTest::newRow("server on 25565") << int(LaunchMode::Online) << "msa" << false << 25565
                                         << QStringList{ "TextPrint", "CreateGameFolders", "LookupServerAddress" } + load + QStringList{ "ClaimAccount" } + updates + game;
        QTest::newRow("server on 25566") << int(LaunchMode::Online) << "msa" << false << 25566
                                         << QStringList{ "TextPrint", "CreateGameFolders" } + load + QStringList{ "ClaimAccount" } + updates + game;
    }

    // A target without a host has nothing to look up, whatever its port says.
    void noLookupWithoutAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("world");
        QTest::newRow("world target on the default port") << "" << "My World";
        QTest::newRow("empty target") << "" << "";
    }

    void noLookupWithoutAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, world);
        auto target = std::make_shared<MinecraftTarget>();
        target->address = address;
        target->world = world;
        // Shows that an untouched target already carries the port that asks for a lookup. The
        // missing step below is therefore due to the empty address and not to the port.
        QCOMPARE(target->port, quint16(25565));
        LaunchTask* task = instance()->createLaunchTask(sessionFor(LaunchMode::Online, "msa"), target);
        QVERIFY(task);
        QVERIFY(!stepNames(task).contains("LookupServerAddress"));
    }

    void stepsInOrder()
    {
        QFETCH(int, mode);
        QFETCH(QString, userType);
        QFETCH(bool, commands);
        QFETCH(int, port);
        QFETCH(QStringList, expected);
        if (commands) {
            auto s = instance()->settings();
            // Makes the instance use its own commands. The value "true" of the other three is a
            // command line and not a flag; it does not run, as the task is not started.
            s->set("OverrideCommands", true);
            s->set("PreLoadCommand", "true");
            s->set("PreLaunchCommand", "true");
            s->set("PostExitCommand", "true");
        }
        // Stays null for port 0, which stands for a launch without a target.
        MinecraftTargetPtr target;
        if (port) {
            target = std::make_shared<MinecraftTarget>();
            target->address = "mc.example.org";
            target->port = quint16(port);
        }
        LaunchTask* task = instance()->createLaunchTask(sessionFor(LaunchMode(mode), userType), target);
        QVERIFY(task);
        // The instance keeps hold of the task it returns, and getLaunchTask() hands out the same
        // one.
        QCOMPARE(instance()->getLaunchTask(), task);
        QCOMPARE(stepNames(task), expected);
    }

    void joinSettings_data()
    {
        QTest::addColumn<bool>("joinServer");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("world");
        QTest::addColumn<bool>("lookup");
        // An address without a port counts as port 25565, so this row and the next both get the
        // lookup.
        QTest::newRow("address without port") << true << "mc.example.org" << "" << true;
        QTest::newRow("explicit 25565") << true << "mc.example.org:25565" << "" << true;
        QTest::newRow("other port") << true << "mc.example.org:25566" << "" << false;
        QTest::newRow("world") << true << "" << "My World" << false;
        // The brackets enclose no host, so the parsed address is empty. There is nothing to look
        // up, although the port would match.
        QTest::newRow("address of empty brackets") << true << "[]:25565" << "" << false;
        QTest::newRow("not joining") << false << "mc.example.org" << "My World" << false;
    }

    void joinSettings()
    {
        QFETCH(bool, joinServer);
        QFETCH(QString, address);
        QFETCH(QString, world);
        QFETCH(bool, lookup);
        auto s = instance()->settings();
        s->set("JoinServerOnLaunch", joinServer);
        s->set("JoinServerOnLaunchAddress", address);
        s->set("JoinWorldOnLaunch", world);
        // Without a target argument the instance takes the target from the join settings above.
        LaunchTask* task = instance()->createLaunchTask(sessionFor(LaunchMode::Online, "msa"), nullptr);
        QCOMPARE(stepNames(task).contains("LookupServerAddress"), lookup);
    }

    void censorFilter_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QStringList>("keys");
        // The keys are compared as a list, so they stand in ascending order: the uuid starting
        // with 0, then "secret", then "token:".
        QTest::newRow("signed in") << int(LaunchMode::Online) << "0123456789abcdef0123456789abcdef"
                                   << QStringList{ "0123456789abcdef0123456789abcdef", "secret",
                                                   "token:secret:0123456789abcdef0123456789abcdef" };
        QTest::newRow("offline") << int(LaunchMode::Offline) << "00000000000000000000000000000002"
                                 << QStringList{ "00000000000000000000000000000002" };
        // A uuid of blanks must not become a key, or runs of three spaces would be replaced
        // throughout the log.
        QTest::newRow("offline without a profile id") << int(LaunchMode::Offline) << "   " << QStringList();
    }

    void censorFilter()
    {
        QFETCH(int, mode);
        QFETCH(QString, uuid);
        QFETCH(QStringList, keys);
        auto session = sessionFor(LaunchMode(mode), "msa");
        // Set after the session text was built. The signed-in row passes the same uuid that
        // sessionFor used, so its joined key still fits.
        session->uuid = uuid;
        const auto filter = instance()->buildCensorFilter(session);
        QCOMPARE(filter.keys(), keys);
        if (filter.contains("secret"))
            QCOMPARE(filter.value("secret"), QStringLiteral("<ACCESS TOKEN>"));
        QVERIFY(instance()->buildCensorFilter(nullptr).isEmpty());

        LaunchTask* task = instance()->createLaunchTask(session, nullptr);
        // Only whole keys are replaced. In "token secret for 0123..." the word "token" stays,
        // since the key that begins with it is the full joined text.
        if (mode == int(LaunchMode::Online))
            QCOMPARE(task->censorText("token secret for " + uuid), "token <ACCESS TOKEN> for <PROFILE ID>");
    }

    void replacedTaskGoesLater()
    {
        QSignalSpy changed(instance(), &BaseInstance::launchTaskChanged);
        // A QPointer turns null when its object is destroyed, which is how the test can tell when
        // the first task really goes.
        QPointer<LaunchTask> first = instance()->createLaunchTask(sessionFor(LaunchMode::Online, "msa"), nullptr);
        // The instance is not running between the two assemblies of this test.
        instance()->setRunning(false);
        LaunchTask* second = instance()->createLaunchTask(sessionFor(LaunchMode::Online, "msa"), nullptr);
        QCOMPARE(changed.count(), 2);
        // The replaced task is still alive at this point, so code that holds it can return before
        // it goes. It disappears once the deferred deletion is delivered, which the test does by
        // hand because no event loop is running.
        QVERIFY(first);
        QVERIFY(first != second);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QCOMPARE(instance()->getLaunchTask(), second);
    }

    void loadAndCheckOutcomes_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("failure");
        // A null byte array leaves the valid list in place, while the broken row replaces the
        // file. The test uses isNull for this, so an empty but non-null array would be written as
        // well.
        QTest::newRow("resolves") << QByteArray() << "" << "";
        QTest::newRow("pin refuses") << QByteArray() << "Only Minecraft 1.21.11 with Fabric can launch."
                                     << "Only Minecraft 1.21.11 with Fabric can launch.";
        QTest::newRow("broken list") << QByteArray("{ broken") << "" << "Couldn't parse file: vrk-pack.json";
    }

    void loadAndCheckOutcomes()
    {
        QFETCH(QByteArray, list);
        QFETCH(QString, refusal);
        QFETCH(QString, failure);
        useLocalList();
        // A pending save would write the list over the file the reload reads.
        f->list()->saveNow();
        if (!list.isNull())
            TestFiles::write(f->folder + "/vrk-pack.json", list);
        fake->refusal = refusal;
        MinecraftLoadAndCheck check(instance(), Net::Mode::Offline);
        QSignalSpy finished(&check, &Task::finished);
        check.start();
        // The task may already finish inside start(). The spy's wait looks for a further signal
        // and would then run into its time-out, hence the isFinished() check first.
        QVERIFY(check.isFinished() || finished.wait(5000));
        QCOMPARE(check.wasSuccessful(), failure.isEmpty());
        if (!failure.isEmpty())
            QVERIFY2(check.failReason().startsWith(failure), qPrintable(check.failReason()));
    }

    void loadAndCheckFollowsTheResolution()
    {
        // Online, the game's metadata comes from the server: the check waits for it.
        f->writeList({ component("net.minecraft", "1.21.11"), component("org.lwjgl3", "3.3.3") });
        MinecraftLoadAndCheck check(instance(), Net::Mode::Online);
        QSignalSpy finished(&check, &Task::finished);
        check.start();
        // Directly after start() the answers of the server are still outstanding. The task has to
        // stay open and abortable until they arrive, rather than succeed with an unresolved list.
        QVERIFY(!check.isFinished());
        QVERIFY(check.canAbort());
        QVERIFY(finished.wait(10000));
        QVERIFY2(check.wasSuccessful(), qPrintable(check.failReason()));
        QCOMPARE(f->list()->getComponentVersion("net.minecraft"), QStringLiteral("1.21.11"));

        // A failing resolution fails the check with its reason.
        f->env.net.server.setResponse("/v1/org.lwjgl3/3.3.2.json", TestHttpServer::Response::withStatus(404));
        // As in loadAndCheckOutcomes, a pending save is written out first, or it could later
        // replace the list that is about to be written.
        f->list()->saveNow();
        f->writeList({ component("org.lwjgl3", "3.3.2") });
        MinecraftLoadAndCheck failing(instance(), Net::Mode::Online);
        QSignalSpy failed(&failing, &Task::finished);
        failing.start();
        QVERIFY(failing.isFinished() || failed.wait(10000));
        QVERIFY(failing.failReason().startsWith("Component metadata update task failed"));
    }

    // A network-free launch takes the metadata from the local cache; one that
    // cannot load its components fails before anything else runs.
    void loadAndCheckOfflineUsesTheCache_data()
    {
        QTest::addColumn<bool>("cached");
        QTest::newRow("metadata cached") << true;
        QTest::newRow("game metadata missing") << false;
    }
    void loadAndCheckOfflineUsesTheCache()
    {
        QFETCH(bool, cached);
        QVERIFY(MetaTree::game().writeTo(f->env.metaFolder()));
        // Only the game's file is removed and the one of org.lwjgl3 stays, so the failure can be
        // traced to net.minecraft 1.21.11.
        if (!cached)
            QVERIFY(QFile::remove(f->env.metaFolder() + "/net.minecraft/1.21.11.json"));
        f->writeList({ component("net.minecraft", "1.21.11"), component("org.lwjgl3", "3.3.3") });
        MinecraftLoadAndCheck check(instance(), Net::Mode::Offline);
        QSignalSpy finished(&check, &Task::finished);
        check.start();
        QVERIFY(check.isFinished() || finished.wait(5000));
        // Holds for both rows: missing metadata has to fail the task and must not send it to the
        // server.
        QCOMPARE(f->env.net.server.requests().size(), 0);
        if (cached) {
            QVERIFY2(check.wasSuccessful(), qPrintable(check.failReason()));
            // The main class comes from the cached metadata, so this shows that it was applied to
            // the profile and not merely found.
            QCOMPARE(f->list()->getProfile()->getMainClass(), QStringLiteral("net.minecraft.client.main.Main"));
        } else {
            QVERIFY(!check.wasSuccessful());
            QVERIFY2(check.failReason().contains("No metadata of net.minecraft 1.21.11 is cached"),
                     qPrintable(check.failReason()));
        }
    }

    void launchMenu_data()
    {
        QTest::addColumn<QString>("gameVersion");
        QTest::addColumn<bool>("demo");
        // Demo launches begin with 1.3.1: 1.3 is the last row below the limit, and 1.21.11 shows
        // that the parts are compared as numbers, not as text. Without a game component the entry
        // is disabled too.
        QTest::newRow("1.3") << "1.3" << false;
        QTest::newRow("1.3.1") << "1.3.1" << true;
        QTest::newRow("1.21.11") << "1.21.11" << true;
        QTest::newRow("no game") << "" << false;
    }

    void launchMenu()
    {
        QFETCH(QString, gameVersion);
        QFETCH(bool, demo);
        if (gameVersion.isEmpty()) {
            f->writeList({});
            QVERIFY(f->list()->reload(Net::Mode::Offline));
        } else {
            useLocalList(gameVersion);
        }
        // The entries are addressed by position: three ways to launch, the section title, then the
        // profilers. An entry inserted further up shifts the indexes here and in profilerEntries.
        const LaunchMenu entries = instance()->launchMenu();
        QCOMPARE(entries.at(0).text, QStringLiteral("&Launch"));
        QCOMPARE(entries.at(0).shortcut, QKeySequence(QKeySequence::Open));
        QCOMPARE(entries.at(1).text, QStringLiteral("Launch &Offline"));
        QCOMPARE(entries.at(1).shortcut, QKeySequence("Ctrl+Shift+O"));
        QCOMPARE(entries.at(2).text, QStringLiteral("Launch &Demo"));
        QCOMPARE(entries.at(2).shortcut, QKeySequence("Ctrl+Alt+O"));
        QCOMPARE(entries.at(2).enabled, demo);
        QVERIFY(entries.at(3).kind == LaunchMenuEntry::Kind::Section);
        QCOMPARE(entries.at(3).text, QStringLiteral("Profilers"));
        QCOMPARE(entries.at(4).text, QStringLiteral("&No Profiler"));
        QVERIFY(entries.at(4).checked);

        // Triggering an entry has to reach the launch call of the services with the mode of that
        // entry, which the fake records.
        entries.at(1).trigger();
        QCOMPARE(fake->launches.size(), 1);
        QCOMPARE(fake->launches.first().first, LaunchMode::Offline);
    }

    void launchAs_data()
    {
        QTest::addColumn<int>("accounts");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
    }

    void launchAs()
    {
        QFETCH(int, accounts);
        AccountList list;
        for (int i = 0; i < accounts; ++i)
            list.addAccount(MinecraftAccount::createOffline(QString("Player%1").arg(i)));
        fake->accountList = &list;
        QList<LaunchMenuEntry> launchAs;
        for (const LaunchMenuEntry& entry : instance()->launchMenu()) {
            if (entry.submenu == "Launch &As")
                launchAs.append(entry);
        }
        // The submenu needs a choice to offer, so it appears from two accounts on; with none or
        // one the test ends after this comparison.
        QCOMPARE(!launchAs.isEmpty(), accounts >= 2);
        if (launchAs.isEmpty())
            return;
        QCOMPARE(launchAs.size(), 2);
        QCOMPARE(launchAs.at(0).text, list.at(0)->displayName());
        // The second entry is used so that a menu which passed on the first account regardless
        // would be caught. The launch is recorded as Online even though the accounts are offline
        // ones.
        launchAs.at(1).trigger();
        QCOMPARE(fake->launches.size(), 1);
        QCOMPARE(fake->launches.first().second, list.at(1));
        QCOMPARE(fake->launches.first().first, LaunchMode::Online);
    }

    void profilerEntries()
    {
        FakeProfilerFactory jprofiler;
        jprofiler.label = "JProfiler";
        FakeProfilerFactory broken;
        broken.label = "Broken";
        broken.works = false;
        // The map sorts by key, so "broken" comes before "jprofiler" whatever the order here. That
        // is why the broken profiler is at index 5 and the other at 6.
        fake->factories = { { "jprofiler", &jprofiler }, { "broken", &broken } };
        instance()->settings()->set("Profiler", "broken");
        const LaunchMenu entries = instance()->launchMenu();
        const LaunchMenuEntry& none = entries.at(4);
        const LaunchMenuEntry& brokenEntry = entries.at(5);
        const LaunchMenuEntry& jprofilerEntry = entries.at(6);
        QCOMPARE(brokenEntry.text, QStringLiteral("Broken"));
        QVERIFY(!brokenEntry.enabled);
        // A chosen profiler that fails its check is greyed out but stays marked, so the menu still
        // shows what is set.
        QVERIFY(brokenEntry.checked);
        // "No Profiler" is listed checked first; the exclusive group lets the chosen one win.
        QCOMPARE(none.group, brokenEntry.group);
        QCOMPARE(jprofilerEntry.group, brokenEntry.group);
        QVERIFY(!jprofilerEntry.checked);
        QVERIFY(jprofilerEntry.enabled);

        QSignalSpy profilerChanged(instance(), &BaseInstance::profilerChanged);
        // The setting stores the key "jprofiler" and not the label "JProfiler". Choosing "No
        // Profiler" afterwards clears it again.
        jprofilerEntry.trigger();
        QCOMPARE(instance()->settings()->get("Profiler").toString(), QStringLiteral("jprofiler"));
        QCOMPARE(profilerChanged.count(), 1);
        none.trigger();
        QCOMPARE(instance()->settings()->get("Profiler").toString(), QString());
    }
};

// Uses the variant with a GUI application, because standard shortcuts such as QKeySequence::Open
// are resolved through the platform theme.
QTEST_MAIN(LaunchAssemblyTest)
#include "LaunchAssemblyTest.moc"
