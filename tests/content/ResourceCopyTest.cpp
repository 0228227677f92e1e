#include "content/ResourceInstallTask.h"

#include "support/FullDisk.h"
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

    // /dev/full answers every write as a full disk does.
    void fullDiskIsSaid()
    {
        if (!QFileInfo(QStringLiteral("/dev/full")).isWritable())
            QSKIP("No writable /dev/full here");
        QTemporaryDir dir;
        QVERIFY(TestFiles::write(dir.filePath("mod.jar"), QByteArray(100000, 'm')));
        const auto copied = ResourceInstallTask::copyFile(dir.filePath("mod.jar"), QStringLiteral("/dev/full"), "/mods/mod.jar");
        QVERIFY(!copied);
        QCOMPARE(copied.error(), QStringLiteral("The disk is full: /mods/mod.jar"));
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
        const QString hidden = dir.filePath("resourcepacks/.Pack.part");
        ResourceInstallTask task(dir.filePath("Pack"), target, hidden, ResourceInstallTask::Kind::Folder);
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
        QVERIFY(!QFileInfo::exists(hidden));
        QCOMPARE(QDir(dir.filePath("resourcepacks")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(ResourceCopyTest)
#include "ResourceCopyTest.moc"
