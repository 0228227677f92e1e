#include "game/GameFixtures.h"
#include "game/LaunchStepFixtures.h"

#include "buildconfig/BuildConfigOverride.h"

#include "game/PackProfile.h"
#include "launch/LaunchTask.h"
#include "launch/LogModel.h"
#include "game/steps/AssetIndex.h"
#include "game/steps/AssetUpdateTask.h"
#include "game/steps/ReconstructAssets.h"
#include "net/HttpMetaCache.h"
#include "support/TestEnv.h"
#include "core/WorkerPool.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

namespace {

QString sha1(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex();
}

QJsonObject object(const QByteArray& content)
{
    return QJsonObject{ { "hash", sha1(content) }, { "size", content.size() } };
}

// Runs each test in its own data folder: asset paths are relative to it.
struct DataFolder {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    DataFolder() { QDir::setCurrent(dir.path()); }
    ~DataFolder() { QDir::setCurrent(previous); }
};

void storeObject(const QByteArray& content)
{
    const QString hash = sha1(content);
    TestFiles::write("assets/objects/" + hash.left(2) + "/" + hash, content);
}

struct World {
    DataFolder data;
    std::unique_ptr<INISettingsObject> global = game_fixtures::makeGlobalSettings(data.dir.path() + "/global.cfg");
    std::unique_ptr<MinecraftInstance> instance =
        game_fixtures::makeInstance(global.get(), game_fixtures::makeInstanceFolder(data.dir.path(), "inst", game_fixtures::componentFile({})));
    NetFixture net;
    std::unique_ptr<HttpMetaCache> cache;
    Net::Environment::Scoped guard{ &net.env };

    World()
    {
        cache = std::make_unique<HttpMetaCache>(data.dir.path() + "/metacache");
        cache->addBase("asset_indexes", data.dir.path() + "/assets/indexes");
        net.env.cache = cache.get();
    }
    BuildConfigOverride config{ { "RESOURCE_BASE", net.server.url("/objects/").toString() } };

    void useAssetIndex(const QString& id, const QByteArray& index)
    {
        net.server.setResponse(("/indexes/" + id + ".json").toUtf8(), TestHttpServer::Response::ok(index));
        const QJsonObject assetIndex{ { "id", id },
                                      { "url", net.server.url("/indexes/" + id + ".json").toString() },
                                      { "sha1", sha1(index) },
                                      { "size", index.size() },
                                      { "totalSize", 0 } };
        TestFiles::write(instance->instanceRoot() + "/patches/net.minecraft.json",
                         QJsonDocument(QJsonObject{ { "formatVersion", 1 }, { "uid", "net.minecraft" }, { "version", "1.21.11" },
                                                    { "assetIndex", assetIndex } })
                             .toJson());
        TestFiles::write(instance->instanceRoot() + "/vrk-pack.json",
                         game_fixtures::componentFile(QJsonArray{ game_fixtures::component("net.minecraft", "1.21.11") }));
        instance->getPackProfile()->reload(Net::Mode::Offline);
    }
    void serveObject(const QByteArray& content)
    {
        const QString hash = sha1(content);
        net.server.setResponse(("/objects/" + hash.left(2) + "/" + hash).toUtf8(), TestHttpServer::Response::ok(content));
    }
    QString update(QStringList* statuses = nullptr)
    {
        AssetUpdateTask task(instance.get());
        QSignalSpy finished(&task, &Task::finished);
        if (statuses)
            QObject::connect(&task, &Task::status, [statuses](const QString& s) { *statuses << s; });
        task.start();
        // Only a hang should end here: a sanitized build on a busy machine can
        // take well over 20 s for the many-slice rows.
        if (finished.isEmpty() && !finished.wait(120000))
            return "<timeout>";
        return task.wasSuccessful() ? QString() : task.failReason();
    }
};

}  // namespace

class AssetsTest : public QObject {
    Q_OBJECT
private slots:
    void readsIndex()
    {
        DataFolder data;
        TestFiles::write("i.json", R"({"virtual": true, "map_to_resources": "yes", "objects": {"A": {"hash": "ab", "size": 3}, "a": 5}})");
        AssetIndex index;
        QVERIFY(AssetFolders::readAssetIndex("i", "i.json", index));
        QCOMPARE(index.id, QString("i"));
        QVERIFY(index.isVirtual);
        QVERIFY(!index.mapToResources);
        QCOMPARE(index.objects.size(), 2);
        QCOMPARE(index.objects["A"].hash, QString("ab"));
        QCOMPARE(index.objects["A"].size, qint64(3));
        QCOMPARE(index.objects["a"].hash, QString());
        // Its download is told by its name, not by the hash its file is named by.
        QCOMPARE(index.objects["A"].name, QString("A"));
        QCOMPARE(index.objects["A"].makeRequest("https://127.0.0.1:9/")->displayName(), QString("A"));

        TestFiles::write("bad.json", "[1]");
        AssetIndex bad;
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Failed to parse assets index file:.*assets index file is not an object"));
        QVERIFY(!AssetFolders::readAssetIndex("bad", "bad.json", bad));
    }

    void objectDownloads()
    {
        DataFolder data;
        storeObject("present");
        AssetEntry present{ sha1("present"), 7 };
        QVERIFY(!present.makeDownload());
        AssetEntry otherSize{ sha1("present"), 8 };
        QVERIFY(otherSize.makeDownload());
        AssetEntry notHex{ "../../etc/passwd", 1 };
        QVERIFY(!notHex.makeDownload());

        // The worker's look finds exactly the objects that get a download, in the index's order.
        AssetIndex index;
        index.objects = { { "a", present }, { "b", otherSize }, { "c", notHex }, { "d", AssetEntry{ sha1("absent"), 6 } } };
        QList<QString> missing;
        for (const AssetEntry& entry : index.missingObjects())
            missing << entry.hash;
        QCOMPARE(missing, (QList<QString>{ sha1("present"), sha1("absent") }));
        QVERIFY(index.missingObjects([] { return true; }).isEmpty());
        QCOMPARE(present.localPath(), "assets/objects/" + sha1("present").left(2) + "/" + sha1("present"));
    }

    // The job form of the same look: one request per missing object, or none.
    void downloadJobOfMissingObjects()
    {
        DataFolder data;
        NetFixture net;
        Net::Environment::Scoped guard{ &net.env };
        storeObject("present");
        AssetIndex index;
        index.id = "i";
        index.objects = { { "a", AssetEntry{ sha1("present"), 7 } }, { "b", AssetEntry{ sha1("absent"), 6 } },
                          { "c", AssetEntry{ "not hex", 1 } } };
        // Another name for the missing object: still one download.
        index.objects.insert("d", AssetEntry{ sha1("absent"), 6 });
        const NetJob::Ptr job = index.makeDownloadJob();
        QVERIFY(job);
        QCOMPARE(job->size(), 1);
        index.objects.remove("d");
        QVERIFY(!job->isRunning());

        index.objects.remove("b");
        QVERIFY(!index.makeDownloadJob());
        QVERIFY(!AssetIndex{}.makeDownloadJob());
    }

    void reconstructsVirtualFolder()
    {
        DataFolder data;
        storeObject("one");
        storeObject("two");
        const QJsonObject objects{ { "sounds/one.ogg", object("one") },
                                   { "sounds/two.ogg", object("two") },
                                   { "missing.ogg", object("missing") },
                                   { "../../escaped.ogg", object("one") } };
        TestFiles::write("assets/indexes/v.json", QJsonDocument(QJsonObject{ { "virtual", true }, { "map_to_resources", true },
                                                                               { "objects", objects } })
                                                      .toJson());
        TestFiles::write("assets/virtual/v/sounds/two.ogg", "kept as it was");
        TestFiles::write("assets/virtual/v/stray.txt", "left");
        QVERIFY(AssetFolders::reconstructAssets("v", "resources"));
        QCOMPARE(TestFiles::read("assets/virtual/v/sounds/one.ogg"), QByteArray("one"));
        QCOMPARE(TestFiles::read("assets/virtual/v/sounds/two.ogg"), QByteArray("kept as it was"));
        QVERIFY(QFile::exists("assets/virtual/v/stray.txt"));
        QVERIFY(!QFile::exists("assets/escaped.ogg"));
        QVERIFY(!QFile::exists("escaped.ogg"));
        QVERIFY(!QDir("resources").exists());
        QCOMPARE(AssetFolders::getAssetsDir("v", "resources").path(), QString("assets/virtual/v"));
    }

    // The layout is remembered from the last read of the index and read again
    // when the file changed, so a replaced index never gives the old folder.
    void assetsFolderFollowsTheIndex_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("then");
        QTest::addColumn<QString>("folder");
        QTest::newRow("virtual, then resources") << QByteArray(R"({"virtual": true, "objects": {}})")
                                                 << QByteArray(R"({"map_to_resources": true, "objects": {"a": {"hash": "ab", "size": 1}}})")
                                                 << "resources";
        QTest::newRow("resources, then virtual") << QByteArray(R"({"map_to_resources": true, "objects": {}})")
                                                 << QByteArray(R"({"virtual": true, "objects": {"a": {"hash": "ab", "size": 1}}})")
                                                 << "assets/virtual/r";
        QTest::newRow("unchanged") << QByteArray(R"({"map_to_resources": true, "objects": {}})") << QByteArray() << "resources";
    }
    void assetsFolderFollowsTheIndex()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, then);
        QFETCH(QString, folder);
        DataFolder data;
        TestFiles::write("assets/indexes/r.json", first);
        AssetIndex index;
        QVERIFY(AssetFolders::readAssetIndex("r", "assets/indexes/r.json", index));
        if (!then.isNull())
            TestFiles::write("assets/indexes/r.json", then);
        QCOMPARE(AssetFolders::getAssetsDir("r", "resources").path(), folder);
        QCOMPARE(AssetFolders::getAssetsDir("r", "resources").path(), folder);
    }

    void indexIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("parent") << "..";
        QTest::newRow("slash") << "../../x";
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("empty") << "";
    }
    void indexIds()
    {
        QFETCH(QString, id);
        DataFolder data;
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("No assets index file"));
        QVERIFY(!AssetFolders::reconstructAssets(id, "resources"));
    }

    void neitherFlagTouchesNothing()
    {
        DataFolder data;
        TestFiles::write("assets/indexes/p.json", R"({"objects": {}})");
        QVERIFY(AssetFolders::reconstructAssets("p", "resources"));
        QVERIFY(!QDir("assets/virtual").exists());
        QCOMPARE(AssetFolders::getAssetsDir("p", "resources").path(), QString("assets/virtual/p"));
    }

    void updateDownloadsIndexAndObjects()
    {
        World world;
        const QByteArray index = QJsonDocument(QJsonObject{ { "objects", QJsonObject{ { "a.ogg", object("aaa") }, { "b.ogg", object("bbb") } } } })
                                     .toJson();
        world.useAssetIndex("20", index);
        world.serveObject("aaa");
        world.serveObject("bbb");
        QStringList statuses;
        QCOMPARE(world.update(&statuses), QString());
        QCOMPARE(TestFiles::read("assets/objects/" + sha1("aaa").left(2) + "/" + sha1("aaa")), QByteArray("aaa"));
        QCOMPARE(TestFiles::read("assets/indexes/20.json"), index);
        QVERIFY(statuses.contains("Getting the asset files from Mojang..."));

        // Everything present: no object is fetched again.
        world.net.server.clearRequests();
        statuses.clear();
        QCOMPARE(world.update(&statuses), QString());
        QCOMPARE(world.net.server.requests().size(), 1);
        QVERIFY(!statuses.join(' ').contains("Getting the asset files"));
    }

    // Objects are queued for download a slice at a time: every missing object
    // is fetched once, whatever the count, and present ones never.
    void updateFetchesEveryMissingObject_data()
    {
        QTest::addColumn<int>("missing");
        QTest::addColumn<int>("present");
        QTest::newRow("a few") << 3 << 2;
        QTest::newRow("one slice") << 200 << 0;
        QTest::newRow("one past a slice") << 201 << 5;
        QTest::newRow("several slices") << 450 << 30;
    }
    void updateFetchesEveryMissingObject()
    {
        QFETCH(int, missing);
        QFETCH(int, present);
        World world;
        QJsonObject objects;
        QList<QByteArray> fetched;
        for (int i = 0; i < missing + present; ++i) {
            const QByteArray content = "object " + QByteArray::number(i);
            objects.insert(QStringLiteral("o/%1.ogg").arg(i), object(content));
            if (i < missing) {
                world.serveObject(content);
                fetched << content;
            } else {
                storeObject(content);
            }
        }
        world.useAssetIndex("31", QJsonDocument(QJsonObject{ { "objects", objects } }).toJson());
        QCOMPARE(world.update(), QString());
        int objectRequests = 0;
        for (const auto& request : world.net.server.requests())
            objectRequests += request.path.startsWith("/objects/");
        QCOMPARE(objectRequests, missing);
        for (const QByteArray& content : fetched)
            QCOMPARE(TestFiles::read("assets/objects/" + sha1(content).left(2) + "/" + sha1(content)), content);
    }

    // An object named twice in the index is one file: it is fetched once.
    void sharedObjectIsFetchedOnce()
    {
        World world;
        const QByteArray index = QJsonDocument(QJsonObject{ { "objects", QJsonObject{ { "sounds/a.ogg", object("shared") },
                                                                                     { "sounds/b.ogg", object("shared") },
                                                                                     { "sounds/c.ogg", object("own") } } } })
                                     .toJson();
        world.useAssetIndex("40", index);
        world.serveObject("shared");
        world.serveObject("own");
        QCOMPARE(world.update(), QString());
        const QString shared = sha1("shared");
        QCOMPARE(world.net.server.requestCount(("/objects/" + shared.left(2) + "/" + shared).toUtf8()), 1);
        QCOMPARE(world.net.server.requestCount(("/objects/" + sha1("own").left(2) + "/" + sha1("own")).toUtf8()), 1);
        QCOMPARE(TestFiles::read("assets/objects/" + shared.left(2) + "/" + shared), QByteArray("shared"));
    }

    // Reading the index and looking for its objects happen on a worker: the
    // task stays on its loop meanwhile, and ends as told when aborted or
    // destroyed before the worker is done.
    void updateLooksForObjectsOffTheThread_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("runs") << "runs";
        QTest::newRow("aborted") << "aborted";
        QTest::newRow("destroyed") << "destroyed";
    }
    void updateLooksForObjectsOffTheThread()
    {
        QFETCH(QString, end);
        World world;
        world.useAssetIndex("32", QJsonDocument(QJsonObject{ { "objects", QJsonObject{ { "a.ogg", object("aaa") }, { "b.ogg", object("bbb") } } } })
                                      .toJson());
        world.serveObject("aaa");
        world.serveObject("bbb");
        const QString stored = "assets/objects/" + sha1("aaa").left(2) + "/" + sha1("aaa");

        game_fixtures::HeldWorkers workers;
        auto task = std::make_unique<AssetUpdateTask>(world.instance.get());
        QSignalSpy finished(task.get(), &Task::finished);
        QSignalSpy aborted(task.get(), &Task::aborted);
        QSignalSpy statuses(task.get(), &Task::status);
        task->start();
        QVERIFY(QTest::qWaitFor([] { return QFile::exists("assets/indexes/32.json"); }, 20000));
        QCoreApplication::processEvents();
        // The index is in; the objects wait for the held worker.
        QVERIFY(task->isRunning());
        QCOMPARE(statuses.size(), 1);
        QCOMPARE(world.net.server.requests().size(), 1);

        if (end == "aborted")
            QVERIFY(task->abort());
        if (end == "destroyed")
            task.reset();
        workers.release();
        if (end == "destroyed") {
            // The worker ends on its own and nothing reaches the destroyed task.
            workerPool()->waitForDone();
            QCoreApplication::processEvents();
            QCOMPARE(world.net.server.requests().size(), 1);
            return;
        }
        QVERIFY(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 20000));
        if (end == "aborted") {
            QCOMPARE(aborted.size(), 1);
            QVERIFY(!task->wasSuccessful());
            QCOMPARE(world.net.server.requests().size(), 1);
            QVERIFY(!QFile::exists(stored));
        } else {
            QVERIFY2(task->wasSuccessful(), qPrintable(task->failReason()));
            QCOMPARE(TestFiles::read(stored), QByteArray("aaa"));
        }
    }

    void unreadableIndexFails()
    {
        World world;
        world.useAssetIndex("21", "not json at all");
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Failed to parse assets index file"));
        QCOMPARE(world.update(), QString("Failed to read the assets index!"));
    }

    void hostileIndexIdFails()
    {
        World world;
        world.useAssetIndex("..", "{}");
        QCOMPARE(world.update(), QString("Failed to read the assets index!"));
        QVERIFY(world.net.server.requests().isEmpty());
    }

    void badObjectFails()
    {
        World world;
        world.useAssetIndex("22", QJsonDocument(QJsonObject{ { "objects", QJsonObject{ { "a.ogg", object("aaa") } } } }).toJson());
        world.net.server.setResponse(("/objects/" + sha1("aaa").left(2) + "/" + sha1("aaa")).toUtf8(), TestHttpServer::Response::ok("zzz"));
        QVERIFY(world.update().startsWith("Failed to download assets:\n"));
        QVERIFY(!QFile::exists("assets/objects/" + sha1("aaa").left(2) + "/" + sha1("aaa")));
    }

    void reconstructionStepNeverFails()
    {
        World world;
        world.useAssetIndex("23", "{}");
        auto task = LaunchTask::create(world.instance.get());
        task->appendStep(shared_qobject_ptr<LaunchStep>(new ReconstructAssets(task.get())));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("No assets index file"));
        task->start();
        QTRY_VERIFY(task->isFinished());
        QVERIFY(task->wasSuccessful());
        auto model = task->getLogModel();
        QCOMPARE(model->data(model->index(0), Qt::DisplayRole).toString(), QString("Failed to reconstruct Minecraft assets."));
    }

    // The folder is rebuilt on a worker: the step comes back to the caller's loop first,
    // then ends with the files in place, or aborted when the launch is aborted meanwhile.
    void reconstructStepWorksOffTheThread_data()
    {
        QTest::addColumn<bool>("abort");
        QTest::newRow("runs") << false;
        QTest::newRow("aborted") << true;
    }
    void reconstructStepWorksOffTheThread()
    {
        QFETCH(bool, abort);
        World world;
        storeObject("one");
        storeObject("two");
        const QByteArray index = QJsonDocument(QJsonObject{ { "virtual", true },
                                                            { "objects", QJsonObject{ { "sounds/one.ogg", object("one") },
                                                                                      { "sounds/two.ogg", object("two") } } } })
                                     .toJson();
        world.useAssetIndex("v", index);
        TestFiles::write("assets/indexes/v.json", index);

        // A cancelled rebuild stops before copying anything.
        QVERIFY(!AssetFolders::reconstructAssets("v", "resources", [] { return true; }));
        QVERIFY(!QFile::exists("assets/virtual/v/sounds/one.ogg"));

        game_fixtures::FileStepRun run(world.instance.get(), [](LaunchTask* task) -> LaunchStep* { return new ReconstructAssets(task); });
        QVERIFY(run.start(abort));
        QVERIFY(run.runningAfterStart);
        if (abort) {
            QVERIFY(run.endedAborted());
            return;
        }
        QVERIFY(run.step->wasSuccessful());
        QCOMPARE(TestFiles::read("assets/virtual/v/sounds/one.ogg"), QByteArray("one"));
        QCOMPARE(TestFiles::read("assets/virtual/v/sounds/two.ogg"), QByteArray("two"));
        QVERIFY(run.finish());
        QVERIFY(run.task->wasSuccessful());
    }

    void abortBeforeStart()
    {
        World world;
        AssetUpdateTask task(world.instance.get());
        QTest::ignoreMessage(QtWarningMsg, "Prematurely aborted AssetUpdateTask");
        QVERIFY(task.abort());
        QVERIFY(!task.isFinished());
    }
};

QTEST_GUILESS_MAIN(AssetsTest)
#include "AssetsTest.moc"
