#include "content/ResourceInstallTask.h"

#include "support/FullDisk.h"
#include "support/NamespaceTmpfs.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The copy of one content file: its bytes and modes, and a full disk told as such.
class ResourceCopyTest : public QObject {
    Q_OBJECT

private slots:
    void copiesBytesAndModes()
    {
        QTemporaryDir dir;
        const QByteArray data(3 << 20, 'm');
        QVERIFY(TestFiles::write(dir.filePath("mod.jar"), data, 0750));
        QVERIFY(TestFiles::write(dir.filePath("copy.jar"), "older and longer than nothing"));
        const auto copied = ResourceInstallTask::copyFile(dir.filePath("mod.jar"), dir.filePath("copy.jar"));
        QVERIFY2(copied, qPrintable(copied ? QString() : copied.error()));
        QCOMPARE(TestFiles::read(dir.filePath("copy.jar")), data);
        QCOMPARE(QFileInfo(dir.filePath("copy.jar")).permissions(), QFileInfo(dir.filePath("mod.jar")).permissions());
    }

    // A copy that finds no room, on a real full file system (a tmpfs of the
    // test's own) and under a size limit: told as a full disk. Both write
    // inside the test's folder, so a copy that went on after the failed
    // write (setting the modes) changes nothing of the system's.
    void fullDiskIsSaid_data()
    {
        QTest::addColumn<bool>("realDisk");
        QTest::newRow("a full tmpfs") << true;
        QTest::newRow("a size limit") << false;
    }
    void fullDiskIsSaid()
    {
        QFETCH(bool, realDisk);
        QTemporaryDir dir;
        QVERIFY(TestFiles::write(dir.filePath("mod.jar"), QByteArray(100000, 'm')));
        const QString mods = dir.filePath("mods");
        QVERIFY(QDir().mkpath(mods));
        const QString target = dir.filePath("mods/mod.jar");
        const auto copy = [&] {
            const auto copied = ResourceInstallTask::copyFile(dir.filePath("mod.jar"), target, "/mods/mod.jar");
            return copied ? QStringLiteral("copied") : copied.error();
        };
        QString outcome;
        if (realDisk) {
            const auto run = NamespaceTmpfs::run(mods, 32 * 1024, [&] { return copy().toUtf8(); });
            if (!run.skipReason.isEmpty())
                QSKIP(qPrintable(run.skipReason));
            QVERIFY2(run.ran, run.report.constData());
            outcome = QString::fromUtf8(run.report);
        } else {
            FullDisk disk(4096);
            QVERIFY(disk.active());
            outcome = copy();
        }
        QCOMPARE(outcome, QStringLiteral("The disk is full: /mods/mod.jar"));
    }

    // A folder (a resource pack) copied in while the disk is full: the task
    // names the file that found no room under the folder's place, and neither
    // the folder nor its hidden copy is left behind.
    void fullDiskDuringAFolderCopyIsSaid()
    {
        QTemporaryDir dir;
        QVERIFY(TestFiles::write(dir.filePath("Pack/pack.mcmeta"), "{}"));
        QVERIFY(TestFiles::write(dir.filePath("Pack/assets/big.png"), QByteArray(200000, 'p')));
        QVERIFY(QDir().mkpath(dir.filePath("resourcepacks")));
        const QString target = dir.filePath("resourcepacks/Pack");
        ResourceInstallTask task(dir.filePath("Pack"), target, ResourceInstallTask::Kind::Folder);
        QSignalSpy finished(&task, &Task::finished);
        {
            FullDisk disk(4096);
            QVERIFY(disk.active());
            task.start();
            QVERIFY(finished.wait(30000));
        }
        QVERIFY(!task.wasSuccessful());
        QVERIFY2(task.failReason().startsWith("The disk is full: " + target + "/assets/big.png could not be copied ("),
                 qPrintable(task.failReason()));
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(QDir(dir.filePath("resourcepacks")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(ResourceCopyTest)
#include "ResourceCopyTest.moc"
