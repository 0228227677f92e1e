/*
 * Checks how a ComponentUpdateTask runs, as opposed to what it resolves: which version files it
 * fetches, when it ends, what it reports and what happens if something disappears under it.
 * readList() fills the list without loading metadata, a test then starts its own task, and
 * finish() waits for the end. Most cases differ in where a version file comes from: the server,
 * the local cache folder or memory. Answers that are delayed or stall keep a task running long
 * enough to abort it, edit the list or destroy the instance in the meantime.
 */
#include "GameFixtures.h"
#include "MetaFixture.h"

#include "game/Component.h"
#include "game/ComponentUpdateTask.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "meta/MetaVersion.h"
#include "meta/VersionFileFormat.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace game_fixtures;
using Response = TestHttpServer::Response;

// The server keeps a record of the requests it got, which lets these tests prove that something
// was not downloaded.
class ComponentUpdateTaskTest : public QObject {
    Q_OBJECT

    std::unique_ptr<GameInstanceFixture> f;
    // A copy of the game's metadata for use by the tests themselves: it is written to the cache
    // folder for offline runs and supplies the bodies of delayed answers.
    MetaTree tree;

    PackProfile* list() const { return f->list(); }

    void readList(const QJsonArray& components) { QVERIFY(f->readList(components)); }

    // The game, LWJGL and the intermediary mappings: nothing missing.
    static QJsonArray threeComponents()
    {
        return { component("net.minecraft", "1.21.11"), component("org.lwjgl3", "3.3.3"),
                 component("net.fabricmc.intermediary", "1.21.11") };
    }

    // True once the task has ended, whether well or badly, so callers check the result separately;
    // false after ten seconds. The state is asked first because a task that ended inside start()
    // sends no further signal.
    static bool finish(ComponentUpdateTask& task)
    {
        if (!task.isFinished()) {
            QSignalSpy finished(&task, &Task::finished);
            if (!finished.wait(10000))
                return false;
        }
        return true;
    }

    // Counts requests for single version files: /v1/org.lwjgl3/3.3.3.json counts, while an
    // index.json, be it the main index or the version list of one uid, does not.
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
        // Connected before start(), since the signal is sent while start() is still running.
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
        // The downloads need the event loop, so the task must still be running when start()
        // returns. The details text, in contrast, has already been sent by then.
        QVERIFY(!task.isFinished());
        QCOMPARE(details.count(), 1);
        QCOMPARE(details.first().first().toString(), QStringLiteral("Downloading metadata for 3 components"));
        QVERIFY(finish(task));
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        // One report per finished download. The last one carries 3 of 3, as the done count and the
        // total.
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

    // A second task over a list that is fully loaded has nothing to wait for and ends inside
    // start(). It still has to tell every component's listeners, and it must not ask the server
    // for any version file again.
    void allLoadedRefreshesEveryComponent()
    {
        readList(threeComponents());
        {
            // The inner scope destroys the first task before the second one is made.
            ComponentUpdateTask first(ComponentUpdateTask::Resolution, Net::Mode::Online, list());
            first.start();
            QVERIFY(finish(first));
        }
        const int requests = versionRequests();
        // Held by pointer because a QSignalSpy is a QObject and cannot be copied into a list.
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
        // The download's own reason follows the line: it names the server.
        const QString address = f->env.net.server.url("/v1/net.fabricmc.fabric-loader/0.18.1.json").toString();
        QCOMPARE(task.failReason(),
                 QStringLiteral("Component metadata update task failed while downloading from remote server:\n"
                                "Could not download metadata for net.fabricmc.fabric-loader 0.18.1. "
                                "Please change the version or try again later.\n"
                                "Error transferring %1 - server replied: Not Found")
                     .arg(address));
        // One failed download fails the task, but it does not undo the others: the game's file has
        // arrived and is used.
        QVERIFY(list()->getComponent("net.minecraft")->isLoaded());
        QVERIFY(!list()->getComponent("net.fabricmc.fabric-loader")->isLoaded());
    }

    void offlineWithoutMetadataFailsWithoutDownloading()
    {
        readList({ component("net.minecraft", "1.21.11") });
        ComponentUpdateTask task(ComponentUpdateTask::Resolution, Net::Mode::Offline, list());
        task.start();
        // There is no copy in memory or on disk and the network is not to be used, so the failure
        // comes within start().
        QVERIFY(task.isFinished());
        QCOMPARE(task.failReason(), QStringLiteral("Some component metadata load tasks failed.\n"
                                                   "No metadata of net.minecraft 1.21.11 is cached on this computer. "
                                                   "Launch it once online to download it."));
        QCOMPARE(f->env.net.server.requests().size(), 0);
    }

    // Offline, nothing in memory: the copies in the local cache are read, and
    // only a component without one fails, by name.
    void offlineReadsTheLocalCache_data()
    {
        // A path below the metadata folder that is deleted after the whole tree has been written
        // there; empty means that nothing is taken away.
        QTest::addColumn<QString>("uncached");
        QTest::addColumn<QString>("failure");
        QTest::newRow("all cached") << QString() << QString();
        QTest::newRow("game not cached")
            << "net.minecraft/1.21.11.json"
            << "Some component metadata load tasks failed.\n"
               "No metadata of net.minecraft 1.21.11 is cached on this computer. Launch it once online to download it.";
    }
    void offlineReadsTheLocalCache()
    {
        QFETCH(QString, uncached);
        QFETCH(QString, failure);
        QVERIFY(tree.writeTo(f->env.metaFolder()));
        if (!uncached.isEmpty())
            QVERIFY(QFile::remove(f->env.metaFolder() + "/" + uncached));
        readList(threeComponents());
        ComponentUpdateTask task(ComponentUpdateTask::Resolution, Net::Mode::Offline, list());
        task.start();
        QVERIFY(finish(task));
        // An empty expected text stands for success, so one comparison serves both rows.
        QCOMPARE(task.wasSuccessful() ? QString() : task.failReason(), failure);
        QCOMPARE(f->env.net.server.requests().size(), 0);
        if (failure.isEmpty()) {
            for (int row = 0; row < 3; ++row)
                QVERIFY(list()->getComponentAt(row)->getVersionFile());
            QCOMPARE(list()->getComponent("net.minecraft")->getVersionFile()->mainClass,
                     QStringLiteral("net.minecraft.client.main.Main"));
        }
    }

    // A metadata folder that cannot be written is named, not blamed on the
    // network; nothing is downloaded into it.
    void unwritableMetadataFolderIsNamed_data()
    {
        QTest::addColumn<bool>("fileInTheWay");
        QTest::newRow("a file named meta") << true;
        QTest::newRow("a read-only meta folder") << false;
    }
    void unwritableMetadataFolderIsNamed()
    {
        QFETCH(bool, fileInTheWay);
        const QString meta = f->env.metaFolder();
        // The temporary folder has to be removable again.
        const auto restore = qScopeGuard([meta] {
            for (const QString& folder : { meta, meta + "/net.minecraft" })
                QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        if (fileInTheWay) {
            TestFiles::write(meta, "not a folder");
        } else {
            QVERIFY(QDir().mkpath(meta + "/net.minecraft"));
            QFile::setPermissions(meta, QFile::ReadOwner | QFile::ExeOwner);
            // The version file would go into this inner folder, so it has to be read-only as well,
            // and it is the one the failure text must name.
            QFile::setPermissions(meta + "/net.minecraft", QFile::ReadOwner | QFile::ExeOwner);
            // Some users, root among them, may write in spite of the permission bits, and the case
            // cannot be set up for them.
            if (QFileInfo(meta + "/net.minecraft").isWritable())
                QSKIP("This user may write into read-only folders");
        }
        readList({ component("net.minecraft", "1.21.11") });
        ComponentUpdateTask task(ComponentUpdateTask::Resolution, Net::Mode::Online, list());
        task.start();
        QVERIFY(finish(task));
        // With a file in the way it is the metadata folder itself that cannot be used; otherwise
        // it is the folder of the uid inside it.
        const QString folder = fileInTheWay ? meta : meta + "/net.minecraft";
        QCOMPARE(task.failReason(),
                 QStringLiteral("Component metadata update task failed while downloading from remote server:\n"
                                "Could not save the metadata for net.minecraft 1.21.11: the folder %1 is not writable.")
                     .arg(folder));
        QCOMPARE(f->env.net.server.requestCount("/v1/net.minecraft/1.21.11.json"), 0);
    }

    // An update action whose metadata is not in memory waits for its load
    // without an event loop of its own: start() returns while the server
    // stalls, and the end of the wait never reaches a list or task that went.
    void actionsWaitWithoutANestedLoop_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("end");
        // Every action is paired with every way to end the wait, which gives nine rows.
        for (const char* action : { "change version", "latest compatible", "important change" }) {
            for (const char* end : { "abort", "list gone", "task gone" })
                QTest::newRow(qPrintable(QString("%1, %2").arg(action, end))) << action << end;
        }
    }
    void actionsWaitWithoutANestedLoop()
    {
        QFETCH(QString, action);
        QFETCH(QString, end);
        // Everything is loaded up front, so the load that the action asks for is the one thing
        // left to wait for.
        QVERIFY(f->reloadOnline(threeComponents()));
        // What the action loads, and where that load is found afterwards.
        QString uid;
        QByteArray stalledPath;
        std::function<Task::Ptr()> runningLoad;
        if (action == "change version") {
            uid = "org.lwjgl3";
            stalledPath = "/v1/org.lwjgl3/3.3.2.json";
            list()->getComponent(uid)->setUpdateAction(UpdateActionChangeVersion{ "3.3.2" });
            // Asking for the load again while it is running gives that same task, so the test can
            // reach it after the update task has been destroyed.
            runningLoad = [this] { return f->env.index->get("org.lwjgl3", "3.3.2")->loadTask(Net::Mode::Online); };
        } else if (action == "latest compatible") {
            uid = "net.fabricmc.intermediary";
            // Finding a compatible version needs the list of versions, so here the stalled file is
            // the uid's index.json and not a version file.
            stalledPath = "/v1/net.fabricmc.intermediary/index.json";
            list()->getComponent(uid)->setUpdateAction(
                UpdateActionLatestRecommendedCompatible{ "net.minecraft", "Minecraft", "1.21.11" });
            runningLoad = [this] { return f->env.index->get("net.fabricmc.intermediary")->loadTask(Net::Mode::Online); };
        } else {
            uid = "net.minecraft";
            stalledPath = "/v1/net.minecraft/1.21.10.json";
            list()->getComponent(uid)->setUpdateAction(UpdateImportantChanged{ "1.21.10" });
            runningLoad = [this] { return f->env.index->get("net.minecraft", "1.21.10")->loadTask(Net::Mode::Online); };
        }
        Response stalled;
        stalled.stall = true;
        f->env.net.server.setResponse(stalledPath, stalled);

        auto task = std::make_unique<ComponentUpdateTask>(ComponentUpdateTask::Resolution, Net::Mode::Online, list());
        QObject context;
        bool timerFired = false;
        // A timer of zero milliseconds fires as soon as any event loop runs. If it has not fired
        // when start() returns, start() cannot have run a loop of its own.
        QTimer::singleShot(0, &context, [&timerFired] { timerFired = true; });
        task->start();
        QVERIFY(!timerFired);
        QVERIFY(task->isRunning());
        // Lets the event loop run until the request has reached the server, so that what follows
        // happens in the middle of the load and not before it.
        QTRY_COMPARE(f->env.net.server.requestCount(stalledPath), 1);
        QVERIFY(task->isRunning());

        if (end == "task gone") {
            // The load outlives the update task that waited for it. Aborting it now makes it
            // report its end, and that report must not reach the destroyed task.
            task.reset();
            Task::Ptr load = runningLoad();
            QVERIFY(load->isRunning());
            QSignalSpy loadEnded(load.get(), &Task::finished);
            load->abort();
            QVERIFY(load->isFinished() || loadEnded.wait(5000));
            return;
        }
        // The update task stays while the instance and its list go. abort() has to work without
        // the list and still end the task exactly once.
        if (end == "list gone")
            f->instance.reset();
        QSignalSpy failed(task.get(), &Task::failed);
        QVERIFY(task->abort());
        QVERIFY(finish(*task));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(task->failReason(), QStringLiteral("Aborted"));
    }

    // Unlike the cache test above, the versions are already in memory when the task starts, so an
    // offline run finds them at once and ends inside start().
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
        // The order matters: the index comes first, then the list of each uid, then the version
        // itself.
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
            // Aborting a task that was never started succeeds and changes nothing: it can still be
            // aborted afterwards.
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
        // Both downloads must be under way before the abort, so that each of them ends with a
        // failure of its own.
        QTRY_COMPARE(f->env.net.server.requests().size(), 2);
        QVERIFY(task.abort());
        QVERIFY(finish(task));
        QVERIFY(!task.wasSuccessful());
        // The aborted downloads are listed one by one, in place of the plain "Aborted" that a task
        // gives when it was waiting for an action.
        QVERIFY(task.failReason().contains("Could not download metadata for net.minecraft 1.21.11."));
        QVERIFY(task.failReason().contains("Could not download metadata for org.lwjgl3 3.3.3."));
    }

    // The row's uid is the one that counts: the patch is named after custom.thing but says
    // other.thing inside. The task corrects the file on disk and keeps its other content, as the
    // name and version show.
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
        // Keeps the real download running while the test sends signals in its name.
        delayed.delayMs = 300;
        f->env.net.server.setResponse("/v1/net.minecraft/1.21.11.json", delayed);
        readList({ component("net.minecraft", "1.21.11") });
        ComponentUpdateTask task(ComponentUpdateTask::Resolution, Net::Mode::Online, list());
        task.start();
        // The running download of that version, reporting out of turn.
        Task::Ptr download = f->env.index->get("net.minecraft", "1.21.11")->loadTask(Net::Mode::Online);
        QVERIFY(download->isRunning());
        // Two contradicting reports for one download, and later the real end as a third. The first
        // one counts, so the task fails; counting every report would throw off the number of
        // downloads still awaited.
        emit download->failed("first report");
        emit download->succeeded();
        QVERIFY(finish(task));
        QVERIFY(!task.wasSuccessful());
        QVERIFY(task.failReason().contains("Could not download metadata for net.minecraft 1.21.11."));
    }

    // The answer arrives after the list it was meant for has gone. The task has to end as aborted
    // and must not touch the list or its components.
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
        // Held by shared pointer, so the component can still be examined after its row has been
        // removed.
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

// As no GUI application is created, these tests also run on a machine without a display.
QTEST_GUILESS_MAIN(ComponentUpdateTaskTest)
#include "ComponentUpdateTaskTest.moc"
