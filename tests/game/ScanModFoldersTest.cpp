/*
 * Runs the ScanModFolders step inside a real LaunchTask and checks that the task succeeds once the
 * instance's mod folders are scanned. One test starts with folders not yet scanned, the other with
 * scans already under way.
 */
#include "game/LaunchStepFixtures.h"

#include "content/ModFolderModel.h"
#include "launch/LaunchTask.h"
#include "game/steps/ScanModFolders.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct ScanModFoldersWorld : game_fixtures::InstanceWorld {
    // Created from the base class's instance, which exists before this initializer runs and is
    // destroyed after the task.
    std::unique_ptr<LaunchTask> task = LaunchTask::create(instance.get());
};

}  // namespace

class ScanModFoldersTest : public QObject {
    Q_OBJECT
private slots:
    void waitsForTheScans()
    {
        ScanModFoldersWorld world;
        QVERIFY(TestFiles::write(world.instance->gameRoot() + "/mods/a.jar", "x"));
        QVERIFY(TestFiles::write(world.instance->gameRoot() + "/mods/b.jar", "y"));
        // The step gets the task as a raw pointer and the task takes over the step.
        world.task->appendStep(shared_qobject_ptr<LaunchStep>(new ScanModFolders(world.task.get())));
        QSignalSpy succeeded(world.task.get(), &Task::succeeded);
        world.task->start();
        QTRY_COMPARE_WITH_TIMEOUT(succeeded.size(), 1, 20000);
        QCOMPARE(world.instance->loaderModList()->rowCount(), 2);
        QCOMPARE(world.instance->coreModList()->rowCount(), 0);
    }

    void foldersAlreadyScanningCountAsDone()
    {
        ScanModFoldersWorld world;
        // All three folders must be busy beforehand, so the step has no scan of its own to begin.
        for (ModFolderModel* model : { world.instance->loaderModList(), world.instance->coreModList(), world.instance->nilModList() })
            QVERIFY(model->update());
        world.task->appendStep(shared_qobject_ptr<LaunchStep>(new ScanModFolders(world.task.get())));
        world.task->start();
        // Checked with no event processing in between: the step finished inside start().
        QVERIFY(world.task->wasSuccessful());
        // Let the scans end before the models go.
        QSignalSpy nil(world.instance->nilModList(), &ResourceFolderModel::updateFinished);
        QTRY_VERIFY_WITH_TIMEOUT(!nil.isEmpty(), 20000);
    }
};

QTEST_MAIN(ScanModFoldersTest)
#include "ScanModFoldersTest.moc"
