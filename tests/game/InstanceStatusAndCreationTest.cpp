/*
 * Checks the status line of an instance and the task that creates a new one, each on a fresh
 * temporary fixture. The status tests write a component list and settings, then compare the whole
 * text, including what it shows before and during a load. The creation tests run the task on a
 * staging folder and look at the files left there: none after a refusal, a config and a component
 * list after a success.
 */
#include "GameFixtures.h"

#include "game/Component.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "game/VanillaCreationTask.h"
#include "meta/MetaVersion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace game_fixtures;

class InstanceStatusAndCreationTest : public QObject {
    Q_OBJECT

    std::unique_ptr<GameInstanceFixture> f;

    // The fixture owns the instance, so the pointer is valid only until cleanup() resets it.
    MinecraftInstance* instance() const { return f->instance.get(); }

    // Puts the game's version file into the instance's own patches folder, so that its version can
    // be resolved offline. This only writes files: a list that was already read keeps its old
    // content until it is reloaded, which emptyGameVersionReloadsOnce() relies on.
    void useLocalGame()
    {
        TestFiles::write(f->folder + "/patches/net.minecraft.json",
                         MetaTree::compact({ { "formatVersion", 1 }, { "uid", "net.minecraft" }, { "version", "1.21.11" } }));
        f->writeList({ component("net.minecraft", "1.21.11") });
    }

    // The launch time is in milliseconds since the epoch, but the two durations are in seconds: 90
    // is shown as "1min 30s".
    void setPlayTime(qint64 lastLaunchMs, qint64 last, qint64 total)
    {
        auto s = instance()->settings();
        s->set("lastLaunchTime", lastLaunchMs);
        s->set("lastTimePlayed", last);
        s->set("totalTimePlayed", total);
    }

private slots:
    void init()
    {
        f = std::make_unique<GameInstanceFixture>();
        QVERIFY(f->ok());
    }

    void cleanup() { f.reset(); }

    void statusTexts_data()
    {
        QTest::addColumn<bool>("showTime");
        QTest::addColumn<bool>("withoutDays");
        QTest::addColumn<qint64>("lastLaunch");
        QTest::addColumn<qint64>("last");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<bool>("crashed");
        QTest::addColumn<QString>("expected");
        // Made from local time and formatted below with the default locale, so the expected text
        // fits whatever time zone and language the machine uses.
        const qint64 launched = QDateTime(QDate(2026, 3, 4), QTime(5, 6)).toMSecsSinceEpoch();
        const QString when = QLocale().toString(QDateTime::fromMSecsSinceEpoch(launched), QLocale::ShortFormat);
        QTest::newRow("time hidden") << false << false << launched << qint64(90) << qint64(90) << false
                                     << "Minecraft 1.21.11";
        // Hiding the play time does not hide the crash note.
        QTest::newRow("time hidden, crashed") << false << false << launched << qint64(90) << qint64(90) << true
                                              << "Minecraft 1.21.11, has crashed.";
        QTest::newRow("90 seconds") << true << true << launched << qint64(90) << qint64(90) << false
                                    << "Minecraft 1.21.11, last played on " + when
                                           + " for 1min 30s, total played for 1min 30s";
        // 26 * 3600 seconds are 93600, which is one day and two hours. A launch time of 0 means
        // never launched, so the "last played" part is left out.
        QTest::newRow("26 hours with days") << true << false << qint64(0) << qint64(0) << qint64(26 * 3600) << false
                                            << "Minecraft 1.21.11, total played for 1d 2h 0min";
        // The last session has a length here, yet without a launch time it is still not mentioned.
        // With days turned off, the same total is given as 26 hours.
        QTest::newRow("26 hours without days") << true << true << qint64(0) << qint64(60) << qint64(26 * 3600) << false
                                               << "Minecraft 1.21.11, total played for 26h 0min";
    }

    void statusTexts()
    {
        QFETCH(bool, showTime);
        QFETCH(bool, withoutDays);
        QFETCH(qint64, lastLaunch);
        QFETCH(qint64, last);
        QFETCH(qint64, total);
        QFETCH(bool, crashed);
        QFETCH(QString, expected);
        // Must come before the first statusText(), which reads the list.
        useLocalGame();
        f->global->set("ShowGameTime", showTime);
        f->global->set("ShowGameTimeWithoutDays", withoutDays);
        setPlayTime(lastLaunch, last, total);
        instance()->setCrashed(crashed);
        QCOMPARE(instance()->statusText(), expected);
        // A broken instance says nothing more.
        instance()->setBroken(true);
        QCOMPARE(instance()->statusText(), expected);
    }

    void emptyGameVersionReloadsOnce()
    {
        f->writeList({});
        // With no game component the version is empty, and the space after "Minecraft" stays.
        QCOMPARE(instance()->statusText(), QStringLiteral("Minecraft "));
        useLocalGame();
        // Not read again by the status line itself...
        QCOMPARE(instance()->statusText(), QStringLiteral("Minecraft "));
        // ...but another reload refreshes it.
        QVERIFY(instance()->getPackProfile()->reload(Net::Mode::Offline));
        QCOMPARE(instance()->statusText(), QStringLiteral("Minecraft 1.21.11"));
    }

    // At a first start the status line is asked for while the list's online
    // load runs: it waits for that load instead of cutting it short.
    void statusLineKeepsARunningOnlineLoad()
    {
        TestHttpServer::Response slow =
            TestHttpServer::Response::ok(MetaTree::game().versionFile("net.minecraft", "1.21.11"), "application/json");
        // The delay keeps the load running while the status line is asked for below. An immediate
        // reply could finish first and leave nothing to test.
        slow.delayMs = 300;
        f->env.net.server.setResponse("/v1/net.minecraft/1.21.11.json", slow);
        f->env.meta.refresh = false;
        f->writeList({ component("net.minecraft", "1.21.11") });
        PackProfile* list = instance()->getPackProfile();
        QVERIFY(list->reload(Net::Mode::Online));
        // Kept for the comparison below: the same task still being current shows that asking for
        // the text did not start another load in its place.
        const auto running = list->getCurrentTask();
        QVERIFY(running && running->isRunning());
        QCOMPARE(instance()->statusText(), QStringLiteral("Minecraft "));
        QCOMPARE(list->getCurrentTask(), running);
        QVERIFY(waitForUpdate(list));
        QVERIFY(running->wasSuccessful());
        // Once the load has ended, the text shows the version without a further reload.
        QCOMPARE(instance()->statusText(), QStringLiteral("Minecraft 1.21.11"));
    }

    void creationRefusals_data()
    {
        QTest::addColumn<QString>("game");
        QTest::addColumn<QString>("loader");
        QTest::addColumn<bool>("loaderVersion");
        // Each row differs in one point from the combination that is accepted, so each refusal has
        // a single cause.
        QTest::newRow("quilt") << "1.21.11" << "org.quiltmc.quilt-loader" << true;
        QTest::newRow("1.21.1") << "1.21.1" << "net.fabricmc.fabric-loader" << true;
        QTest::newRow("pre-release") << "1.21.11-pre1" << "net.fabricmc.fabric-loader" << true;
        QTest::newRow("no loader version") << "1.21.11" << "net.fabricmc.fabric-loader" << false;
        QTest::newRow("no game version") << "" << "net.fabricmc.fabric-loader" << true;
    }

    void creationRefusals()
    {
        QFETCH(QString, game);
        QFETCH(QString, loader);
        QFETCH(bool, loaderVersion);
        const QString staging = f->env.path() + "/staging";
        // The folder is created first, so the check at the end is about an existing folder that
        // the task left empty.
        QDir().mkpath(staging);
        // An empty game version is passed as a null pointer, as is a missing loader version. The
        // task has to refuse both without using them.
        VanillaCreationTask task(game.isEmpty() ? nullptr : std::make_shared<Meta::Version>("net.minecraft", game),
                                 loader, loaderVersion ? std::make_shared<Meta::Version>(loader, "0.18.1") : nullptr);
        task.setStagingPath(staging);
        task.setParentSettings(f->global.get());
        task.start();
        // There is no wait before this, so the refusal has to happen within start() itself.
        QVERIFY(task.isFinished());
        QCOMPARE(task.failReason(), QStringLiteral("Only Minecraft 1.21.11 with Fabric can be created."));
        QVERIFY(QDir(staging).isEmpty());
    }

    void creationWritesTheInstance()
    {
        const QString staging = f->env.path() + "/staging";
        QDir().mkpath(staging);
        VanillaCreationTask task(std::make_shared<Meta::Version>("net.minecraft", "1.21.11"),
                                 "net.fabricmc.fabric-loader",
                                 std::make_shared<Meta::Version>("net.fabricmc.fabric-loader", "0.18.1"));
        task.setStagingPath(staging);
        task.setParentSettings(f->global.get());
        task.setCustomName("Fresh");
        task.setIcon("grass");
        // Connected before the start, since the first status may be sent from inside start().
        QSignalSpy status(&task, &Task::status);
        task.start();
        if (!task.isFinished())
            QVERIFY(QSignalSpy(&task, &Task::finished).wait(10000));
        // Prints the task's own reason when creation fails.
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        QCOMPARE(status.first().first().toString(), QStringLiteral("Creating instance from version net.minecraft"));

        const QByteArray config = TestFiles::read(staging + "/instance.cfg");
        QVERIFY(config.contains("InstanceType=OneSix"));
        QVERIFY(config.contains("name=Fresh"));
        QVERIFY(config.contains("iconKey=grass"));
        const QJsonArray components =
            QJsonDocument::fromJson(TestFiles::read(staging + "/vrk-pack.json")).object().value("components").toArray();
        QCOMPARE(components.size(), 2);
        // Whole objects are compared, so an extra key in the written file fails the test too. The
        // game comes first and is the only one marked important.
        QCOMPARE(components.at(0).toObject(),
                 QJsonObject({ { "uid", "net.minecraft" }, { "version", "1.21.11" }, { "important", true } }));
        QCOMPARE(components.at(1).toObject(),
                 QJsonObject({ { "uid", "net.fabricmc.fabric-loader" }, { "version", "0.18.1" } }));
    }
};

// Runs with a core application, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(InstanceStatusAndCreationTest)
#include "InstanceStatusAndCreationTest.moc"
