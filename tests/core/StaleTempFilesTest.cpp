/*
 * Plants entries beside a target file and checks which of them FS::removeStaleTempFiles(target)
 * deletes and how many it reports. A leftover is a regular file named after the target, then
 * ".quorvale-save-", then exactly eight letters or digits. The other two tests cover a save that
 * was killed and one still open, where the sweep also depends on the table of saving paths
 * installed at that moment.
 */
#include "core/StaleTempFiles.h"

#include "core/AtomicSave.h"
#include "core/KvSaveFile.h"
#include "core/SavingPaths.h"
#include "support/KilledWrite.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Eight letters or digits follow the mark; the rows below vary that tail, the mark, or the name in
// front of it.
const QString kMarkedLeftover = QStringLiteral("servers.dat.quorvale-save-Ab3dEf9Z");

}  // namespace

class StaleTempFilesTest : public QObject {
    Q_OBJECT

private slots:
    // Only the program's own temporary files go: a person's copy of any name,
    // and what older versions left without the mark, stay.
    void removesOnlyLeftoversOfTheTarget_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");  // "file", "folder" or "link"
        QTest::addColumn<bool>("removed");
        QTest::newRow("the save's leftover") << kMarkedLeftover << "file" << true;
        QTest::newRow("the save's leftover, lower case") << "servers.dat.quorvale-save-abcdefgh" << "file" << true;
        QTest::newRow("the save's leftover, digits") << "servers.dat.quorvale-save-01234567" << "file" << true;
        QTest::newRow("a copy: Backup") << "servers.dat.Backup" << "file" << false;
        QTest::newRow("a copy: MYCOPY") << "servers.dat.MYCOPY" << "file" << false;
        QTest::newRow("a copy: OldOne") << "servers.dat.OldOne" << "file" << false;
        QTest::newRow("a copy: backup") << "servers.dat.backup" << "file" << false;
        QTest::newRow("a copy: AbCdEf") << "servers.dat.AbCdEf" << "file" << false;
        QTest::newRow("an older version's leftover") << "servers.dat.QwErTy" << "file" << false;
        QTest::newRow("the game's old copy") << "servers.dat_old" << "file" << false;
        QTest::newRow("the mark alone") << "servers.dat.quorvale-save" << "file" << false;
        QTest::newRow("the mark, nothing after") << "servers.dat.quorvale-save-" << "file" << false;
        // Length decides here: "backup" is six letters, two short of eight, so the file counts as
        // someone's own.
        QTest::newRow("the mark and a word") << "servers.dat.quorvale-save-backup" << "file" << false;
        QTest::newRow("the mark, one letter more") << "servers.dat.quorvale-save-Ab3dEf9Zq" << "file" << false;
        QTest::newRow("the mark, not a letter") << "servers.dat.quorvale-save-Ab3d-f9Z" << "file" << false;
        QTest::newRow("a copy of a leftover") << kMarkedLeftover + " (copy)" << "file" << false;
        QTest::newRow("a leftover copied aside") << kMarkedLeftover + ".bak" << "file" << false;
        QTest::newRow("the mark in other case") << "servers.dat.Quorvale-Save-Ab3dEf9Z" << "file" << false;
        // The part before the mark must be the target's whole name: servers.da here is too short,
        // servers.dat.old in the next row too long.
        QTest::newRow("another file's leftover") << "servers.da.quorvale-save-Ab3dEf9Z" << "file" << false;
        QTest::newRow("a longer name's leftover") << "servers.dat.old.quorvale-save-Ab3dEf9Z" << "file" << false;
        // In this row and the next the name is that of a true leftover, so only the kind of entry
        // keeps it.
        QTest::newRow("a folder") << kMarkedLeftover << "folder" << false;
        QTest::newRow("a link") << kMarkedLeftover << "link" << false;
    }
    void removesOnlyLeftoversOfTheTarget()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const QString target = dir.filePath("servers.dat");
        QVERIFY(TestFiles::write(target, "list"));
        // The link row points here; reading it back at the end shows that the sweep did not reach
        // through the link.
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
        // exists() follows a link to what it points at, so isSymLink() is asked too; a link left
        // dangling would still count as present.
        QCOMPARE(QFileInfo(leftover).exists() || QFileInfo(leftover).isSymLink(), !removed);
        QCOMPARE(TestFiles::read(target), QByteArray("list"));
        QCOMPARE(TestFiles::read(outside), QByteArray("kept"));
    }

    // A save killed half-way leaves the old file and nothing of its own (its
    // file has no name until it is whole), and the sweep after it takes
    // nothing of a person's copies beside it.
    void aKilledSaveLeavesThePlayersCopies()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("instance.cfg");
        QVERIFY(TestFiles::write(target, "old"));
        QStringList expected{ "instance.cfg",        "instance.cfg.Backup", "instance.cfg.MYCOPY",
                              "instance.cfg.OldOne", "instance.cfg.backup", "instance.cfg.AbCdEf" };
        for (const QString& copy : expected.sliced(1))
            QVERIFY(TestFiles::write(dir.filePath(copy), "mine"));
        // entryList returns names sorted, so the expected list must be as well. The bare
        // instance.cfg is a prefix of the other names and stays first, which keeps sliced(1) below
        // equal to the copies.
        expected.sort();
        // The new content differs from "old" in length and bytes, so reading the target afterwards
        // tells which of the two it holds.
        QVERIFY(KilledWrite::run([&] { (void)FS::saveFile(target, QByteArray(100000, 'n')); }, 4096));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        QCOMPARE(TestFiles::read(target), QByteArray("old"));

        QCOMPARE(FS::removeStaleTempFiles(target), 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        for (const QString& copy : expected.sliced(1))
            QCOMPARE(TestFiles::read(dir.filePath(copy)), QByteArray("mine"));
    }

    void aSaveUnderWayIsLeftAlone()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("features.json");
        const QString leftover = dir.filePath("features.json.quorvale-save-QwErTy12");
        QVERIFY(TestFiles::write(leftover, "half"));
        SavingPaths table;
        SavingPaths::Scoped installed(&table);
        {
            // While this object lives the target counts as being saved, and a matching leftover
            // stays even though the test planted it by hand. After the block ends the same call
            // removes it and returns 1.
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
