#include "GameFixtures.h"
#include "MetaFixture.h"

#include "game/Component.h"
#include "game/ComponentUpdateTask.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "meta/MetaVersion.h"
#include "meta/VersionFileFormat.h"

#include <QSignalSpy>
#include <QTest>

using namespace game_fixtures;
using Response = TestHttpServer::Response;

class ComponentUpdateTaskTest : public QObject {
    Q_OBJECT

    std::unique_ptr<GameInstanceFixture> f;
    MetaTree tree;

    PackProfile* list() const { return f->list(); }

    void readList(const QJsonArray& components) { QVERIFY(f->readList(components)); }

    // The game, LWJGL and the intermediary mappings: nothing missing.
    static QJsonArray threeComponents()
    {
        return { component("net.minecraft", "1.21.11"), component("org.lwjgl3", "3.3.3"),
                 component("net.fabricmc.intermediary", "1.21.11") };
    }

    static bool finish(ComponentUpdateTask& task)
    {
        if (!task.isFinished()) {
            QSignalSpy finished(&task, &Task::finished);
            if (!finished.wait(10000))
                return false;
        }
        return true;
    }

    int versionRequests() const
    {
        int count = 0;
        for (const auto& request : f->env.net.server.requests()) {
            if (request.path.endsWith(".json") && !request.path.endsWith("index.json"))
                ++count;
        }
        return count;
    }

private slots:
    void init()
    {
        f = std::make_unique<GameInstanceFixture>();
        QVERIFY(f->ok());
        // Each version file on its own, without the index and list first.
        f->env.meta.refresh = false;
        tree = MetaTree::game();
    }

    void cleanup()
    {
        f.reset();
    }

    void emptyListEndsInsideStart()
    {
        readList({});
        ComponentUpdateTask task(ComponentUpdateTask::Resolution, Net::Mode::Online, list());
        QSignalSpy succeeded(&task, &Task::succeeded);
        task.start();
        QCOMPARE(succeeded.count(), 1);
        QCOMPARE(task.getTotalProgress(), 0);
        QCOMPARE(task.getStatus(), QStringLiteral("Loading components"));
    }

    void threeDownloadsWithDetailsAndProgress()
    {
        readList(threeComponents());
        ComponentUpdateTask task(ComponentUpdateTask::Resolution, Net::Mode::Online, list());
        QSignalSpy progress(&task, &Task::progress);
        QSignalSpy details(&task, &Task::details);
        task.start();
        QVERIFY(!task.isFinished());
        QCOMPARE(details.count(), 1);
        QCOMPARE(details.first().first().toString(), QStringLiteral("Downloading metadata for 3 components"));
        QVERIFY(finish(task));
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        QCOMPARE(progress.count(), 3);
        QCOMPARE(progress.last().at(0).toLongLong(), 3);
        QCOMPARE(progress.last().at(1).toLongLong(), 3);
        for (int row = 0; row < 3; ++row) {
            const auto component = list()->getComponentAt(row);
            QVERIFY(component->isLoaded());
            QVERIFY(component->getVersionFile());
        }
        QCOMPARE(list()->getComponentAt(2)->getName(), QStringLiteral("Intermediary Mappings"));
    }

    void allLoadedRefreshesEveryComponent()
    {
        readList(threeComponents());
        {
            ComponentUpdateTask first(ComponentUpdateTask::Resolution, Net::Mode::Online, list());
            first.start();
            QVERIFY(finish(first));
        }
        const int requests = versionRequests();
        QList<std::shared_ptr<QSignalSpy>> spies;
        for (int row = 0; row < 3; ++row)
            spies.append(std::make_shared<QSignalSpy>(list()->getComponentAt(row).get(), &Component::dataChanged));
        ComponentUpdateTask again(ComponentUpdateTask::Resolution, Net::Mode::Online, list());
        again.start();
        QVERIFY(again.isFinished());
        QVERIFY(again.wasSuccessful());
        for (const auto& spy : spies)
            QVERIFY(spy->count() >= 1);
        QCOMPARE(versionRequests(), requests);
    }

    void oneFailedDownloadIsListed()
    {
        f->env.net.server.setResponse("/v1/net.fabricmc.fabric-loader/0.18.1.json", Response::withStatus(404));
        readList({ component("net.minecraft", "1.21.11"), component("net.fabricmc.fabric-loader", "0.18.1") });
        ComponentUpdateTask task(ComponentUpdateTask::Resolution, Net::Mode::Online, list());
        task.start();
        QVERIFY(finish(task));
        QVERIFY(!task.wasSuccessful());
        QCOMPARE(task.failReason(),
                 QStringLiteral("Component metadata update task failed while downloading from remote server:\n"
                                "Could not download metadata for net.fabricmc.fabric-loader 0.18.1. "
                                "Please change the version or try again later."));
        QVERIFY(list()->getComponent("net.minecraft")->isLoaded());
        QVERIFY(!list()->getComponent("net.fabricmc.fabric-loader")->isLoaded());
    }

    void offlineWithoutMetadataFailsWithoutDownloading()
    {
        readList({ component("net.minecraft", "1.21.11") });
        ComponentUpdateTask task(ComponentUpdateTask::Resolution, Net::Mode::Offline, list());
        task.start();
        QVERIFY(task.isFinished());
        QCOMPARE(task.failReason(), QStringLiteral("Some component metadata load tasks failed."));
        QCOMPARE(f->env.net.server.requests().size(), 0);
    }

    void offlineUsesMetadataReadFromTheLocalCache()
    {
        QVERIFY(tree.writeTo(f->env.metaFolder()));
        // Read earlier in this run from the local copies (the index and the
        // list give the digest that makes a local copy count).
        const auto runLocal = [](Task::Ptr load) {
            QSignalSpy finished(load.get(), &Task::finished);
            load->start();
            return load->isFinished() || finished.wait(5000);
        };
        QVERIFY(runLocal(f->env.index->loadTask(Net::Mode::Offline)));
        QVERIFY(runLocal(f->env.index->get("net.minecraft")->loadTask(Net::Mode::Offline)));
        QVERIFY(runLocal(f->env.index->get("net.minecraft", "1.21.11")->loadTask(Net::Mode::Offline)));
        QVERIFY(runLocal(f->env.index->get("org.lwjgl3")->loadTask(Net::Mode::Offline)));
        QVERIFY(runLocal(f->env.index->get("org.lwjgl3", "3.3.3")->loadTask(Net::Mode::Offline)));

        readList({ component("net.minecraft", "1.21.11"), component("org.lwjgl3", "3.3.3") });
        ComponentUpdateTask task(ComponentUpdateTask::Resolution, Net::Mode::Offline, list());
        task.start();
        QVERIFY(task.isFinished());
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        QVERIFY(list()->getComponent("net.minecraft")->isLoaded());
        QCOMPARE(f->env.net.server.requests().size(), 0);
    }

    void abortEndsTheDownloads()
    {
        readList({ component("net.minecraft", "1.21.11"), component("org.lwjgl3", "3.3.3") });
        {
            ComponentUpdateTask idle(ComponentUpdateTask::Resolution, Net::Mode::Online, list());
            QVERIFY(idle.abort());
            QVERIFY(idle.canAbort());
        }
        Response stalled = Response::ok("{}");
        stalled.stall = true;
        f->env.net.server.setResponse("/v1/net.minecraft/1.21.11.json", stalled);
        f->env.net.server.setResponse("/v1/org.lwjgl3/3.3.3.json", stalled);
        ComponentUpdateTask task(ComponentUpdateTask::Resolution, Net::Mode::Online, list());
        task.start();
        QVERIFY(!task.isFinished());
        QTRY_COMPARE(f->env.net.server.requests().size(), 2);
        QVERIFY(task.abort());
        QVERIFY(finish(task));
        QVERIFY(!task.wasSuccessful());
        QVERIFY(task.failReason().contains("Could not download metadata for net.minecraft 1.21.11."));
        QVERIFY(task.failReason().contains("Could not download metadata for org.lwjgl3 3.3.3."));
    }

    void localFileWithAnotherUidIsRewritten()
    {
        const QString patch = f->folder + "/patches/custom.thing.json";
        TestFiles::write(patch, R"({"formatVersion": 1, "uid": "other.thing", "name": "Thing", "version": "2"})");
        readList({ component("custom.thing") });
        ComponentUpdateTask task(ComponentUpdateTask::Resolution, Net::Mode::Offline, list());
        task.start();
        QVERIFY(task.wasSuccessful());
        QCOMPARE(loadVersionFile(QFileInfo(patch), false)->uid, QStringLiteral("custom.thing"));
        const auto thing = list()->getComponent("custom.thing");
        QVERIFY(thing->isCustom());
        QCOMPARE(thing->getName(), QStringLiteral("Thing"));
        QCOMPARE(thing->getVersion(), QStringLiteral("2"));
    }

    void onlyTheFirstReportOfADownloadCounts()
    {
        Response delayed = Response::ok(tree.versionFile("net.minecraft", "1.21.11"), "application/json");
        delayed.delayMs = 300;
        f->env.net.server.setResponse("/v1/net.minecraft/1.21.11.json", delayed);
        readList({ component("net.minecraft", "1.21.11") });
        ComponentUpdateTask task(ComponentUpdateTask::Resolution, Net::Mode::Online, list());
        task.start();
        // The running download of that version, reporting out of turn.
        Task::Ptr download = f->env.index->get("net.minecraft", "1.21.11")->loadTask(Net::Mode::Online);
        QVERIFY(download->isRunning());
        emit download->failed("first report");
        emit download->succeeded();
        QVERIFY(finish(task));
        QVERIFY(!task.wasSuccessful());
        QVERIFY(task.failReason().contains("Could not download metadata for net.minecraft 1.21.11."));
    }

    void listGoneWhileADownloadRuns()
    {
        Response delayed = Response::ok(tree.versionFile("net.minecraft", "1.21.11"), "application/json");
        delayed.delayMs = 200;
        f->env.net.server.setResponse("/v1/net.minecraft/1.21.11.json", delayed);
        readList({ component("net.minecraft", "1.21.11") });
        ComponentUpdateTask task(ComponentUpdateTask::Resolution, Net::Mode::Online, list());
        task.start();
        QVERIFY(!task.isFinished());
        // The instance and its list go while the download runs.
        f->instance.reset();
        QVERIFY(finish(task));
        QVERIFY(!task.wasSuccessful());
        QCOMPARE(task.failReason(), QStringLiteral("Aborted"));
    }

    void resultsReachTheirComponentAfterAnEdit()
    {
        Response delayed = Response::ok(tree.versionFile("net.minecraft", "1.21.11"), "application/json");
        delayed.delayMs = 200;
        f->env.net.server.setResponse("/v1/net.minecraft/1.21.11.json", delayed);
        readList({ component("org.lwjgl3", "3.3.3"), component("net.minecraft", "1.21.11") });
        const auto lwjgl = list()->getComponent("org.lwjgl3");
        const auto game = list()->getComponent("net.minecraft");
        ComponentUpdateTask task(ComponentUpdateTask::Resolution, Net::Mode::Online, list());
        task.start();
        // The first row goes while both downloads run; the game moves to row 0.
        QVERIFY(list()->removeByUid("org.lwjgl3"));
        QVERIFY(list()->installEmpty("custom.first", "First"));
        list()->move(1, PackProfile::MoveUp);
        QCOMPARE(list()->getComponentAt(1), game);
        QVERIFY(finish(task));
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        QVERIFY(game->isLoaded());
        QCOMPARE(game->getName(), QStringLiteral("Minecraft"));
        // The removed component was skipped.
        QVERIFY(!lwjgl->isLoaded());
        QVERIFY(list()->getComponent("custom.first")->isLoaded());
    }
};

QTEST_GUILESS_MAIN(ComponentUpdateTaskTest)
#include "ComponentUpdateTaskTest.moc"
