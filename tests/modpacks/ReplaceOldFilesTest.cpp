/*
 * Runs Modpacks::replaceOldFiles inside a minimal instance task on a temporary game folder, then
 * checks how the task ends and which files are left. The rows vary whether the task overrides an
 * instance and whether one of the scheduled paths is really a folder. HeldWorkers exists while the
 * task starts, so the state before the removal can be inspected; once its scope closes, the test
 * waits for the finished signal. The result is read from the task's success, its count of
 * continuations and the file system.
 */
#include "support/HeldWorkers.h"
#include "support/TestFiles.h"

#include "instances/InstanceTask.h"
#include "modpacks/ReplaceOldFiles.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An update whose only step is clearing the old version's files: it succeeds
// when the step goes on and fails with the step's reason.
class OldFilesUpdate : public InstanceTask {
    Q_OBJECT
public:
    QString gameRoot;
    int nextRuns = 0;

protected:
    void executeTask() override
    {
        Modpacks::replaceOldFiles(this, gameRoot, [this](const QString& reason) { emitFailed(reason); }, [this] {
            ++nextRuns;
            emitSucceeded();
        });
    }
};

} // namespace

class ReplaceOldFilesTest : public QObject {
    Q_OBJECT

private slots:
    void clearsTheOldVersionOnlyWhenOverriding_data()
    {
        QTest::addColumn<bool>("overriding");
        QTest::addColumn<QString>("stuck");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("oldFileLeft");
        QTest::newRow("a new instance keeps what is there") << false << QString() << "next" << true;
        QTest::newRow("an update removes the old files") << true << QString() << "next" << false;
        // A folder where a file was scheduled cannot be removed as a file.
        QTest::newRow("a file that cannot go fails the update") << true << "mods/stuck.jar" << "failed" << false;
    }
    void clearsTheOldVersionOnlyWhenOverriding()
    {
        QFETCH(bool, overriding);
        QFETCH(QString, stuck);
        QFETCH(QString, outcome);
        QFETCH(bool, oldFileLeft);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.filePath("minecraft");
        QVERIFY(TestFiles::write(root + "/mods/old.jar"));
        // Writing inside.txt below mods/stuck.jar makes that path a folder with content, although
        // its name looks like a file's.
        if (!stuck.isEmpty())
            QVERIFY(TestFiles::write(root + "/" + stuck + "/inside.txt"));

        OldFilesUpdate task;
        task.gameRoot = root;
        task.setOverride(overriding);
        task.scheduleFileRemoval(root, "mods/old.jar", false);
        // Scheduled after mods/old.jar. The failing row still expects old.jar to be gone, so a
        // failed step does not bring back what it has already removed.
        if (!stuck.isEmpty())
            task.scheduleFileRemoval(root, stuck, false);
        // Connected before start(), because the row that does not override has already ended when
        // the held block checks isRunning().
        QSignalSpy finished(&task, &Task::finished);
        {
            HeldWorkers held;
            task.start();
            QCoreApplication::processEvents();
            // The removal waits for its worker; meanwhile the update cannot be cancelled halfway.
            QCOMPARE(task.isRunning(), overriding);
            if (overriding) {
                QVERIFY(QFileInfo::exists(root + "/mods/old.jar"));
                QVERIFY(!task.canAbort());
                QCOMPARE(task.getStatus(), QStringLiteral("Removing old conflicting files..."));
            }
        }
        // Compares the total count instead of waiting for a new signal, which would never come in
        // the row that finished earlier.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        QCOMPARE(task.wasSuccessful() ? QStringLiteral("next") : QStringLiteral("failed"), outcome);
        // The continuation runs exactly once on success and not at all after a failure.
        QCOMPARE(task.nextRuns, outcome == "next" ? 1 : 0);
        if (outcome == "failed")
            QCOMPARE(task.failReason(), QStringLiteral("Failed to remove old conflicting files."));
        QCOMPARE(QFileInfo::exists(root + "/mods/old.jar"), oldFileLeft);
    }
};

QTEST_MAIN(ReplaceOldFilesTest)
#include "ReplaceOldFilesTest.moc"
