/*
 * Runs FlameCheckUpdate against a local HTTP server that stands in for the CurseForge API, and
 * checks which updates, reports and end signals come out. A test installs items through addMod,
 * describes the files on offer in m_fake, then either lets check() run the task to its end or
 * drives a task by hand when it has to abort midway. The server address reaches the task only
 * through the configuration override, so init must set that before a task starts. Items, server
 * and game instance are built anew for each test and data row.
 */
#include "game/FlameCheckUpdate.h"
#include "game/UpdateCheckFixtures.h"
#include "game/PinnedGameFixtures.h"

#include "buildconfig/BuildConfigOverride.h"
#include "content/Mod.h"
#include "content/ModFolderModel.h"
#include "content/Resource.h"
#include "platforms/Packwiz.h"
#include "support/FakeFlameApi.h"
#include "support/RecordingJobFailurePrompt.h"
#include "support/TestHttpServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace game_fixtures;
using Response = TestHttpServer::Response;

class FlameCheckUpdateTest : public QObject {
    Q_OBJECT

private:
    // Declared in the order init fills them; cleanup empties them in reverse, so the address
    // override is gone before the server it points to, and the items before the game folder that
    // holds their jars.
    std::unique_ptr<GameInstanceFixture> m_game;
    std::unique_ptr<TestHttpServer> m_api;
    std::optional<BuildConfigOverride> m_config;
    std::vector<std::unique_ptr<Resource>> m_items;
    // Read when a request arrives, not when serve() is called: tests add files, failures and
    // change logs after init and still see them answered.
    FakeFlameApi m_fake;

    // Writes m<projectId>.jar into the instance's mods folder and gives it CurseForge metadata, so
    // project 10 is reported as m10.jar. The hash is what the check compares offered files with.
    // The returned pointer is owned by m_items and stays valid until cleanup. With isMod false the
    // item is expected to get the messages that leave out the mod loader.
    Resource* addMod(int projectId, int fileId, const QString& hash, bool isMod = true)
    {
        const QString path = QDir(m_game->instance->modsRoot()).filePath(QStringLiteral("m%1.jar").arg(projectId));
        TestFiles::write(path, "jar");
        auto metadata = std::make_shared<Packwiz::V1::Mod>();
        metadata->slug = QStringLiteral("mod-%1").arg(projectId);
        metadata->provider = ModPlatform::ResourceProvider::CurseForge;
        metadata->projectId = projectId;
        metadata->fileId = fileId;
        metadata->hash = hash;
        metadata->hashFormat = "sha1";
        metadata->versionNumber = "1.0";
        metadata->loaders = ModPlatform::Fabric;
        return addInstalledItem(m_items, path, std::move(metadata), isMod);
    }

    // What one finished check left behind. The task is kept because updates and dependencies are
    // read from it after the run. An empty end means that neither succeeded nor failed was
    // emitted.
    struct Outcome {
        QStringList reports;  // "<file>:<reason>|<recovery>"
        QString end;
        std::unique_ptr<FlameCheckUpdate> task;
    };

    Outcome check(QList<Resource*> resources, QList<ModPlatform::ModLoaderType> loaders = { ModPlatform::Fabric })
    {
        // The lambdas below hold a reference to this local, so the signals they record have to
        // arrive while runToEnd is still running.
        Outcome outcome;
        // Differs from the 1.21.11 that updateFromPagedList finds in the request: the query must
        // follow the pinned game version and not this argument.
        std::vector<Version> versions{ Version("1.20.1") };
        outcome.task = std::make_unique<FlameCheckUpdate>(resources, versions, loaders, m_game->instance->loaderModList(),
                                                          std::vector<ModPlatform::IndexedVersionType>{});
        connect(outcome.task.get(), &CheckUpdateTask::checkFailed, this, [&outcome](Resource* r, const QString& why, const QUrl& url) {
            // Without a recovery address the report still ends in the bar, as in
            // "m11.jar:reason|", so expected texts must keep it.
            outcome.reports << r->fileinfo().fileName() + ":" + why + "|" + url.toString();
        });
        connect(outcome.task.get(), &Task::succeeded, this, [&outcome] { outcome.end = "succeeded"; });
        connect(outcome.task.get(), &Task::failed, this, [&outcome] { outcome.end = "failed"; });
        runToEnd(outcome.task.get(), 20000);
        return outcome;
    }

private slots:
    void init()
    {
        m_game = makePinnedGame();
        QVERIFY(m_game);
        // The server has to be up before the override, which needs its address. The fake is reset
        // before serve(), so files and failures of an earlier test do not carry over.
        m_api = startApiServer();
        QVERIFY(m_api);
        m_config.emplace();
        m_config->setAddress("CURSE_FORGE_API", m_api->url(QStringLiteral("/v1")).toString());
        m_fake = FakeFlameApi();
        m_fake.serve(*m_api);
    }

    void cleanup()
    {
        m_items.clear();
        m_config.reset();
        m_api.reset();
        m_game.reset();
    }

    void emptyList()
    {
        auto outcome = check({});
        QCOMPARE(outcome.end, QStringLiteral("succeeded"));
        QVERIFY(outcome.reports.isEmpty());
        // An empty list must succeed without a single request to the service.
        QCOMPARE(m_api->requests().size(), 0);
    }

    // 63 files over two pages: the newest one, from the second page, is the update.
    void updateFromPagedList()
    {
        Resource* item = addMod(10, 1, "oldhash");
        item->metadata()->name = QStringLiteral("Project Ten");
        auto* mod = dynamic_cast<Mod*>(item);
        QVERIFY(mod);
        // The jar calls itself tenmod and the metadata says Project Ten. The two names must
        // differ, or the check of the update's name below could not tell which one was used.
        ModDetails details;
        details.modId = "tenmod";
        details.name = "tenmod";
        mod->setDetails(details);
        QList<FakeFlameApi::File> files;
        // File i has id 100 + i, so the last, i = 62, has id 162 and is expected as "file 162". A
        // check that stopped after the first page would offer a lower id.
        for (int i = 0; i < 63; ++i)
            files.append({ 100 + i, QStringLiteral("2025-01-01T00:%1:00Z").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("h%1").arg(i) });
        m_fake.files.insert(10, files);
        auto outcome = check({ item });
        QCOMPARE(outcome.end, QStringLiteral("succeeded"));
        QVERIFY(outcome.reports.isEmpty());
        auto updates = outcome.task->getUpdates();
        QCOMPARE(updates.size(), size_t(1));
        QCOMPARE(updates[0].newVersion, QStringLiteral("file 162"));
        QCOMPARE(updates[0].changelog, QStringLiteral("Changes"));
        QCOMPARE(updates[0].oldHash, QStringLiteral("oldhash"));
        QCOMPARE(updates[0].provider, ModPlatform::ResourceProvider::CurseForge);
        QCOMPARE(outcome.task->getDependencies().size(), 1);
        // The update's record keeps the project's name, not the jar's.
        QCOMPARE(updates[0].name, QStringLiteral("Project Ten"));
        QCOMPARE(m_api->requestCount("/v1/mods/10/files"), 2);
        QVERIFY(m_api->requests().first().path.contains("gameVersion=1.21.11"));
        QVERIFY(m_api->requests().first().path.contains("modLoaderType=4"));
    }

    // In both rows the offered file has id 2 while file 1 is installed, so a different id alone
    // must not count as an update. An equal hash means the same file, and an empty hash gives
    // nothing to compare or record.
    void noUpdate_data()
    {
        QTest::addColumn<QString>("fileHash");
        QTest::newRow("same hash") << "installed";
        QTest::newRow("empty hash") << "";
    }
    void noUpdate()
    {
        QFETCH(QString, fileHash);
        Resource* item = addMod(10, 1, "installed");
        m_fake.files.insert(10, { { 2, "2025-02-01", fileHash } });
        auto outcome = check({ item });
        QCOMPARE(outcome.end, QStringLiteral("succeeded"));
        QVERIFY(outcome.task->getUpdates().empty());
        // The item is still listed for the dependency check although it has no update.
        QCOMPARE(outcome.task->getDependencies().size(), 1);
        QVERIFY(outcome.reports.isEmpty());
    }

    void onlyPinnedFilesCount()
    {
        Resource* mod = addMod(10, 1, "x");
        Resource* pack = addMod(11, 1, "x", false);
        // The loader fits and only the game version is off by one patch, so a near match must be
        // turned down as well.
        m_fake.files.insert(10, { { 2, "2025-02-01", "new", true, { "1.21.10", "Fabric" } } });
        m_fake.files.insert(11, { { 3, "2025-02-01", "new", true, { "1.21.10" } } });
        auto outcome = check({ mod, pack });
        QCOMPARE(outcome.end, QStringLiteral("succeeded"));
        QVERIFY(outcome.reports.contains("m10.jar:No valid version found for this resource. It's probably unavailable for the current game version / mod loader.|"));
        QVERIFY(outcome.reports.contains("m11.jar:No valid version found for this resource. It's probably unavailable for the current game version.|"));
    }

    void blocked_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("website");
        QTest::addColumn<bool>("recovery");
        QTest::newRow("one, https page") << 1 << "https://cf.example/mc-mods" << true;
        QTest::newRow("two in one batch") << 2 << "https://cf.example/mc-mods" << true;
        QTest::newRow("plain http page is not offered") << 1 << "http://cf.example/mc-mods" << false;
    }
    void blocked()
    {
        QFETCH(int, count);
        QFETCH(QString, website);
        QFETCH(bool, recovery);
        m_fake.website = website;
        QList<Resource*> items;
        for (int i = 0; i < count; ++i) {
            items.append(addMod(20 + i, 1, "old"));
            // The false marks the file as not downloadable. The item is then reported instead of
            // updated, and the run still succeeds.
            m_fake.files.insert(20 + i, { { 7, "2025-03-01", "new", false } });
        }
        auto outcome = check(items);
        QCOMPARE(outcome.end, QStringLiteral("succeeded"));
        QCOMPARE(outcome.reports.size(), count);
        const QString expected = "m20.jar:Resource has a new update available, but is not downloadable using CurseForge.|" +
                                 (recovery ? website + "/mod-20/download/7" : QString());
        QVERIFY2(outcome.reports.contains(expected), qPrintable(outcome.reports.join('\n')));
        // Two blocked items share one request to the batch address, while a single one must not
        // use that address at all.
        QCOMPARE(m_api->requestCount("/v1/mods"), count > 1 ? 1 : 0);
    }

    void abortEndsAborted()
    {
        Resource* item = addMod(40, 1, "old");
        m_api->setHandler([](const TestHttpServer::Request&) {
            Response stall;
            stall.stall = true;
            return stall;
        });
        QList<Resource*> resources{ item };
        std::vector<Version> versions;
        FlameCheckUpdate task(resources, versions, { ModPlatform::Fabric }, m_game->instance->loaderModList(), {});
        QSignalSpy aborted(&task, &Task::aborted);
        QSignalSpy finished(&task, &Task::finished);
        QSignalSpy received(m_api.get(), &TestHttpServer::requestReceived);
        task.start();
        // Waits until the server has the request, so that abort() hits a transfer under way and
        // not a task that has yet to ask.
        QVERIFY(received.wait(10000));
        QVERIFY(task.abort());
        // Counted with no event loop in between: both signals must be emitted before abort()
        // returns, and once only.
        QCOMPARE(aborted.size(), 1);
        QCOMPARE(finished.size(), 1);
    }

    // Each update's change log is its own file's, and a failed one leaves the text empty.
    void changelogPerUpdate()
    {
        QList<Resource*> items;
        for (int i = 0; i < 3; ++i) {
            items.append(addMod(50 + i, 1, "old"));
            m_fake.files.insert(50 + i, { { 60 + i, "2025-03-01", "new" } });
        }
        m_fake.changelog = [](int file) {
            if (file == 61)
                return Response::withStatus(404);
            return Response::ok(QJsonDocument(QJsonObject{ { "data", QStringLiteral("Changes of %1").arg(file) } }).toJson());
        };
        auto outcome = check(items);
        QCOMPARE(outcome.end, QStringLiteral("succeeded"));
        QVERIFY(outcome.reports.isEmpty());
        QStringList seen;
        for (const auto& update : outcome.task->getUpdates())
            seen << update.newVersion + "=" + update.changelog;
        // Sorted because the order of the updates is not part of what is tested.
        seen.sort();
        QCOMPARE(seen, QStringList({ "file 60=Changes of 60", "file 61=", "file 62=Changes of 62" }));
    }

    // The change logs are requests of the check's job: asked together, with the GUI thread
    // back in its own event loop while they stall, and the check still running until aborted.
    void stalledChangelogsDoNotHoldTheThread()
    {
        QList<Resource*> items;
        for (int i = 0; i < 4; ++i) {
            items.append(addMod(50 + i, 1, "old"));
            m_fake.files.insert(50 + i, { { 60 + i, "2025-03-01", "new" } });
        }
        m_fake.changelog = [](int) {
            Response stall;
            stall.stall = true;
            return stall;
        };
        std::vector<Version> versions;
        FlameCheckUpdate task(items, versions, { ModPlatform::Fabric }, m_game->instance->loaderModList(), {});
        QSignalSpy aborted(&task, &Task::aborted);
        QSignalSpy finished(&task, &Task::finished);
        bool timerFired = false;
        // Queued before start(), this can fire only once control is back in event processing, so
        // it shows that start() and the waiting requests do not block the thread.
        QTimer::singleShot(0, this, [&timerFired] { timerFired = true; });
        task.start();
        // No change log is ever answered here, so the count reaches four only if the requests do
        // not wait for one another.
        QTRY_COMPARE_WITH_TIMEOUT(m_fake.changelogLoopLevels.size(), 4, 10000);
        QVERIFY(timerFired);
        // Answered from the test's own waiting, never from a loop nested in the check.
        QCOMPARE(m_fake.changelogLoopLevels, QList<int>(4, 0));
        QVERIFY(task.isRunning());
        QVERIFY(finished.isEmpty());
        QVERIFY(task.abort());
        QCOMPARE(aborted.size(), 1);
        QCOMPARE(finished.size(), 1);
    }

    void failedRequestGivesItsOwnReason()
    {
        Resource* item = addMod(30, 1, "old");
        m_fake.failing.insert(30);
        auto outcome = check({ item });
        // A failed lookup costs that item its answer but does not fail the whole check.
        QCOMPARE(outcome.end, QStringLiteral("succeeded"));
        QCOMPARE(outcome.reports.size(), 1);
        QVERIFY2(outcome.reports[0].startsWith("m30.jar:CurseForge could not be asked about this resource:"), qPrintable(outcome.reports[0]));
    }

    // A service that closes every connection unanswered: the first lookup
    // that finds it so stops the ones still waiting; no question is asked,
    // and every item hears the cause.
    void unreachableServiceStopsTheLookups()
    {
        // Must outlive the scope object below, which points to it; locals are destroyed in reverse
        // order.
        RecordingJobFailurePrompt prompt;
        Net::JobFailurePrompt::Scoped promptInstalled(&prompt);
        auto cut = Response::ok("never");
        cut.closeUnanswered = true;
        m_api->setHandler([cut](const TestHttpServer::Request&) { return cut; });
        QList<Resource*> items;
        const int count = 60;
        for (int i = 0; i < count; ++i)
            items << addMod(100 + i, 1, QStringLiteral("h%1").arg(i));
        auto outcome = check(items);
        QCOMPARE(outcome.end, QStringLiteral("succeeded"));
        QCOMPARE(outcome.reports.size(), count);
        // Items whose lookup was stopped before it was sent must carry the real cause too, not a
        // bare "no reply".
        for (const QString& report : std::as_const(outcome.reports))
            QVERIFY2(report.contains(":CurseForge could not be asked about this resource: ") && !report.contains("no reply"),
                     qPrintable(report));
        QVERIFY(prompt.reports.isEmpty());
        // Fewer requests than the 60 items proves that the waiting lookups were dropped and not
        // sent one by one to a dead service.
        QVERIFY2(m_api->requests().size() < count, qPrintable(QString::number(m_api->requests().size())));
    }
};

QTEST_MAIN(FlameCheckUpdateTest)
#include "FlameCheckUpdateTest.moc"
