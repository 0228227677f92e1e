#include "core/StaleTempFiles.h"

#include "core/KvSaveFile.h"
#include "core/SavingPaths.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class StaleTempFilesTest : public QObject {
    Q_OBJECT

private slots:
    void removesOnlyLeftoversOfTheTarget_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");  // "file", "folder" or "link"
        QTest::addColumn<bool>("removed");
        QTest::newRow("mixed case") << "servers.dat.QwErTy" << "file" << true;
        QTest::newRow("upper case") << "servers.dat.QWERTY" << "file" << true;
        QTest::newRow("a person's copy") << "servers.dat.backup" << "file" << false;
        QTest::newRow("five letters") << "servers.dat.QwErT" << "file" << false;
        QTest::newRow("seven letters") << "servers.dat.QwErTyU" << "file" << false;
        QTest::newRow("a digit") << "servers.dat.QwE4Ty" << "file" << false;
        QTest::newRow("another file's") << "servers.da.QwErTy" << "file" << false;
        QTest::newRow("the game's old copy") << "servers.dat_old" << "file" << false;
        QTest::newRow("a folder") << "servers.dat.QwErTy" << "folder" << false;
        QTest::newRow("a link") << "servers.dat.QwErTy" << "link" << false;
    }
    void removesOnlyLeftoversOfTheTarget()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const QString target = dir.filePath("servers.dat");
        QVERIFY(TestFiles::write(target, "list"));
        const QString outside = dir.filePath("elsewhere");
        QVERIFY(TestFiles::write(outside, "kept"));
        const QString leftover = dir.filePath(name);
        if (kind == "file")
            QVERIFY(TestFiles::write(leftover, "half"));
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(leftover));
        else
            QVERIFY(QFile::link(outside, leftover));
        QCOMPARE(FS::removeStaleTempFiles(target), removed ? 1 : 0);
        QCOMPARE(QFileInfo(leftover).exists() || QFileInfo(leftover).isSymLink(), !removed);
        QCOMPARE(TestFiles::read(target), QByteArray("list"));
        QCOMPARE(TestFiles::read(outside), QByteArray("kept"));
    }

    void aSaveUnderWayIsLeftAlone()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("features.json");
        const QString leftover = dir.filePath("features.json.QwErTy");
        QVERIFY(TestFiles::write(leftover, "half"));
        SavingPaths table;
        SavingPaths::Scoped installed(&table);
        {
            KvSaveFile saving(target);
            QCOMPARE(FS::removeStaleTempFiles(target), 0);
            QVERIFY(QFileInfo::exists(leftover));
        }
        QCOMPARE(FS::removeStaleTempFiles(target), 1);
        QVERIFY(!QFileInfo::exists(leftover));
    }
};

QTEST_GUILESS_MAIN(StaleTempFilesTest)
#include "StaleTempFilesTest.moc"
