/*
 * Runs a Modrinth and a CurseForge creation task over a staging folder that is already unpacked,
 * and checks that a file below "overrides" reaches "minecraft" through the worker pool. Each row
 * writes its own kind of manifest with no files to download, so the move of one config file is
 * what is left to watch. The pool is blocked while the task starts and freed before the test waits
 * for the end.
 */
#include "PackFixtures.h"
#include "support/HeldWorkers.h"

#include "modpacks/flame/FlameCreationTask.h"
#include "modpacks/modrinth/ModrinthCreationTask.h"

using namespace pack_fixtures;

// The creation tasks put a pack's overrides in place on a worker: a pack of a
// few hundred megabytes takes seconds to list, move and check.
class CreationOverridesTest : public QObject {
    Q_OBJECT

private slots:
    void overridesPlacedOnWorker_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("modrinth") << "modrinth";
        QTest::newRow("curseforge") << "curseforge";
    }
    void overridesPlacedOnWorker()
    {
        QFETCH(QString, kind);
        PackEnvironment env;
        // Both kinds share one server: paths under /v1 get an empty CurseForge answer, the rest a
        // Modrinth one.
        env.api.setHandler([](const TestHttpServer::Request& request) {
            return request.path.startsWith("/v1") ? Response::ok(R"({"data":[]})") : answerModrinthLookup(request);
        });
        const QString staging = env.path("staging");
        TestFiles::write(staging + "/overrides/config/c.txt", "c");
        std::unique_ptr<InstanceTask> task;
        if (kind == "modrinth") {
            const QJsonObject index{ { "formatVersion", 1 }, { "game", "minecraft" }, { "versionId", "1" },
                                     { "name", "Pack" }, { "files", QJsonArray{} },
                                     { "dependencies", QJsonObject{ { "minecraft", "1.21.11" }, { "fabric-loader", "0.16.10" } } } };
            TestFiles::write(staging + "/modrinth.index.json", QJsonDocument(index).toJson());
            task = std::make_unique<ModrinthCreationTask>(staging, false, env.global.get(), nullptr, QString());
        } else {
            const QJsonObject manifest{ { "manifestType", "minecraftModpack" }, { "manifestVersion", 1 },
                                        { "name", "Pack" }, { "version", "1" }, { "author", "someone" },
                                        { "minecraft", fabricTarget() }, { "files", QJsonArray{} },
                                        { "overrides", "overrides" } };
            TestFiles::write(staging + "/manifest.json", QJsonDocument(manifest).toJson());
            task = std::make_unique<FlameCreationTask>(staging, env.global.get(), nullptr, false, QString(), QString());
        }
        task->setPackName("Pack");
        task->setIcon("default");
        QSignalSpy finished(task.get(), &Task::finished);
        {
            // Has to exist before start() and be gone before the wait below: with no free worker
            // the move could not run and the task would not end.
            HeldWorkers held;
            task->start();
            // Gives queued steps their turn, so the checks below see a task that got as far as it
            // can without a worker.
            QCoreApplication::processEvents();
            // The only worker is held: nothing has moved yet, and the task waits.
            QVERIFY(QFileInfo::exists(staging + "/overrides/config/c.txt"));
            QVERIFY(!QFileInfo::exists(staging + "/minecraft/config/c.txt"));
            QVERIFY(task->isRunning());
        }
        // wait() returns false when no further signal arrives, so a task that ended before the
        // wait began is accepted by its count.
        QVERIFY(finished.wait(20000) || finished.count() == 1);
        QVERIFY2(task->wasSuccessful(), qPrintable(task->failReason()));
        QCOMPARE(TestFiles::read(staging + "/minecraft/config/c.txt"), QByteArray("c"));
        QVERIFY(!QFileInfo::exists(staging + "/overrides"));
    }
};

QTEST_MAIN(CreationOverridesTest)
#include "CreationOverridesTest.moc"
