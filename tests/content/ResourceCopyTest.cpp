#include "content/ResourceInstallTask.h"

#include "support/TestFiles.h"

#include <QFileInfo>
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
};

QTEST_GUILESS_MAIN(ResourceCopyTest)
#include "ResourceCopyTest.moc"
