/*
 * Checks how file system kinds are named and recognised, what statFS reports, and how cloning
 * behaves through FS::cloneFile for one file and FS::clone for a tree. What can be tested depends
 * on the machine: failure tests need a volume without reflinks or a second volume, and cloneTree
 * needs one with reflinks. A test whose condition is not met is skipped instead of failed, so a
 * passing run on one machine does not cover every path.
 */
#include "support/TestFiles.h"

#include "core/FileClone.h"
#include "core/Filters.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using FS::FilesystemType;

// Lets the enum be stored in a QVariant, which test data columns and QFETCH need.
Q_DECLARE_METATYPE(FS::FilesystemType)

namespace {

mode_t fileCloneModeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// Lists everything below the folder as sorted relative paths. Hidden and system entries are
// included so that a leftover temporary file cannot go unnoticed.
QStringList namesIn(const QString& folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(QDir(folder).relativeFilePath(it.next()));
    names.sort();
    return names;
}

// Covers the values from 0 up to UNKNOWN. A kind placed after UNKNOWN in the enum would not be
// reached by the loop that uses this.
constexpr int kKinds = int(FilesystemType::UNKNOWN) + 1;

}  // namespace

class FileCloneTest : public QObject {
    Q_OBJECT

private slots:
    void typeName_data()
    {
        QTest::addColumn<FilesystemType>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("ext 2/3/4") << FilesystemType::EXT_2_3_4 << "EXT2/3/4";
        QTest::newRow("old ext2") << FilesystemType::EXT_2_OLD << "EXT_2_OLD";
        QTest::newRow("btrfs") << FilesystemType::BTRFS << "BTRFS";
        QTest::newRow("unknown") << FilesystemType::UNKNOWN << "UNKNOWN";
        // A value with no entry of its own must fall back to the unknown name instead of reading
        // past the table.
        QTest::newRow("outside the table") << FilesystemType(200) << "UNKNOWN";
    }

    void typeName()
    {
        QFETCH(FilesystemType, type);
        QFETCH(QString, name);
        QCOMPARE(FS::filesystemTypeName(type), name);
    }

    void typeFromReportedName_data()
    {
        QTest::addColumn<QString>("reported");
        QTest::addColumn<FilesystemType>("type");
        // Names reported by the system map to a family: ext2 and ext4 both give EXT, vfat and
        // exfat both give FAT.
        QTest::newRow("ext4") << "ext4" << FilesystemType::EXT;
        QTest::newRow("ext2") << "ext2" << FilesystemType::EXT;
        QTest::newRow("btrfs") << "btrfs" << FilesystemType::BTRFS;
        QTest::newRow("xfs") << "xfs" << FilesystemType::XFS;
        QTest::newRow("vfat") << "vfat" << FilesystemType::FAT;
        QTest::newRow("exfat") << "exfat" << FilesystemType::FAT;
        QTest::newRow("ntfs3") << "ntfs3" << FilesystemType::NTFS;
        QTest::newRow("nfs4") << "nfs4" << FilesystemType::NFS;
        QTest::newRow("fuseblk") << "fuseblk" << FilesystemType::FUSEBLK;
        QTest::newRow("hfsplus") << "hfsplus" << FilesystemType::HFS;
        QTest::newRow("zfs") << "zfs" << FilesystemType::ZFS;
        QTest::newRow("bcachefs") << "bcachefs" << FilesystemType::BCACHEFS;
        QTest::newRow("f2fs") << "f2fs" << FilesystemType::F2FS;
        // A name that belongs to none of the known families is not an error, just UNKNOWN.
        QTest::newRow("tmpfs") << "tmpfs" << FilesystemType::UNKNOWN;
        QTest::newRow("empty") << "" << FilesystemType::UNKNOWN;
    }

    void typeFromReportedName()
    {
        QFETCH(QString, reported);
        QFETCH(FilesystemType, type);
        QCOMPARE(FS::filesystemTypeFromReportedName(reported), type);
    }

    void typeByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<FilesystemType>("type");
        // This lookup is finer than the one for reported names: ext4 gives EXT_2_3_4 here but EXT
        // there, and hfsplus gives HFSPLUS instead of HFS.
        QTest::newRow("ext4") << "ext4" << FilesystemType::EXT_2_3_4;
        QTest::newRow("display name") << "EXT2/3/4" << FilesystemType::EXT_2_3_4;
        QTest::newRow("ext") << "ext" << FilesystemType::EXT;
        QTest::newRow("second name of old ext2") << "ext2_old" << FilesystemType::EXT_2_OLD;
        QTest::newRow("ext5") << "ext5" << FilesystemType::UNKNOWN;
        // The whole name has to match, so vfat is not taken for FAT as it is in the lookup for
        // reported names.
        QTest::newRow("substring is not enough") << "vfat" << FilesystemType::UNKNOWN;
        QTest::newRow("hfsplus") << "hfsplus" << FilesystemType::HFSPLUS;
    }

    void typeByName()
    {
        QFETCH(QString, name);
        QFETCH(FilesystemType, type);
        QCOMPARE(FS::filesystemTypeByName(name), type);
    }

    void cloneAndLinkKinds()
    {
        const QList<FilesystemType> reflink{ FilesystemType::BTRFS, FilesystemType::XFS,  FilesystemType::ZFS,
                                             FilesystemType::APFS,  FilesystemType::REFS, FilesystemType::BCACHEFS };
        // Checks every kind against the list, so a kind that gains or loses reflink support has to
        // be changed here too. Links are expected everywhere but on FAT, even on UNKNOWN.
        for (int value = 0; value < kKinds; ++value) {
            const auto type = FilesystemType(value);
            QCOMPARE(FS::canCloneOnFS(type), reflink.contains(type));
            QCOMPARE(FS::canLinkOnFS(type), type != FilesystemType::FAT);
            FS::FilesystemInfo info;
            info.fsType = type;
            // The overload taking a FilesystemInfo must give the same answer as the one taking the
            // bare kind.
            QCOMPARE(FS::canCloneOnFS(info), reflink.contains(type));
            QCOMPARE(FS::canLinkOnFS(info), type != FilesystemType::FAT);
        }
    }

    void statOfAMissingPathDescribesItsAncestor()
    {
        QTemporaryDir tmp;
        const FS::FilesystemInfo existing = FS::statFS(tmp.path());
        // Three levels are missing here. The answer has to come from the nearest folder that
        // exists, so that a destination can be judged before it is made.
        const FS::FilesystemInfo missing = FS::statFS(tmp.filePath("not/yet/there"));
        QVERIFY(!existing.rootPath.isEmpty());
        QVERIFY(!existing.fsTypeName.isEmpty());
        QVERIFY(existing.bytesTotal > 0);
        QCOMPARE(existing.fsType, FS::filesystemTypeFromReportedName(existing.fsTypeName));
        QCOMPARE(missing.rootPath, existing.rootPath);
        QCOMPARE(missing.fsTypeName, existing.fsTypeName);
    }

    // Where the mount table does not list a volume, the kernel is asked: it
    // finds the same kind, sizes and root as the table does here.
    void kernelStatMatchesTheMountTable()
    {
        QTemporaryDir tmp;
        const FS::FilesystemInfo table = FS::statFS(tmp.path());
        const FS::FilesystemInfo kernel = FS::statFSFromKernel(tmp.path());
        QVERIFY(!kernel.fsTypeName.isEmpty());
        QCOMPARE(kernel.fsType, table.fsType);
        QVERIFY(kernel.bytesTotal > 0);
        // Only figures that stay put are compared; free space could change between the two calls.
        QCOMPARE(kernel.bytesTotal, table.bytesTotal);
        QCOMPARE(kernel.blockSize, table.blockSize);
        QVERIFY(!kernel.rootPath.isEmpty());
        QVERIFY(tmp.path().startsWith(kernel.rootPath));
        // Unlike statFS, this one does not climb to an existing parent: a missing path leaves the
        // type name empty.
        QVERIFY(FS::statFSFromKernel(tmp.filePath("missing")).fsTypeName.isEmpty());
    }

    void refusedRun_data()
    {
        QTest::addColumn<bool>("otherVolume");
        QTest::addColumn<bool>("dryRun");
        QTest::newRow("same volume") << false << false;
        QTest::newRow("same volume, dry run") << false << true;
        QTest::newRow("other volume") << true << false;
        QTest::newRow("other volume, dry run") << true << true;
    }

    void refusedRun()
    {
        QFETCH(bool, otherVolume);
        QFETCH(bool, dryRun);
        QTemporaryDir tmp;
        QVERIFY(TestFiles::write(tmp.filePath("src/a.txt")));
        QVERIFY(TestFiles::write(tmp.filePath("src/sub/b.txt")));

        QString destination = tmp.filePath("dst");
        // Created only in the rows that need it, and declared out here so that the second folder
        // lasts until the end of the test.
        std::unique_ptr<QTemporaryDir> other;
        if (otherVolume) {
            other = std::make_unique<QTemporaryDir>("/dev/shm/FileCloneTest-XXXXXX");
            // Different root paths are the sign of two volumes. If /dev/shm cannot be used or
            // shares the volume, there is nothing to clone across.
            if (!other->isValid() || FS::statFS(other->path()).rootPath == FS::statFS(tmp.path()).rootPath)
                QSKIP("No second volume at /dev/shm to clone across");
            destination = other->filePath("dst");
        } else if (FS::canCloneOnFS(tmp.path())) {
            QSKIP("The temporary folder's file system can hold reflinks, so a run there is not refused");
        }

        FS::clone cloner(tmp.filePath("src"), destination);
        // Made-up figures of an earlier run, set so that the last two checks can tell whether a
        // refused run touched them.
        cloner.clonedCount = 7;
        cloner.failedClones = { { "x", "y" } };
        QSignalSpy cloned(&cloner, &FS::clone::fileCloned);
        QSignalSpy failed(&cloner, &FS::clone::cloneFailed);

        QTest::ignoreMessage(QtWarningMsg, "Can not clone: not same device or not clone/reflink filesystem");
        // A dry run is refused for the same reason as a real one, so it can be used to find out
        // beforehand.
        QVERIFY(!cloner(dryRun));
        QCOMPARE(cloned.count(), 0);
        // One failure stands for the whole run, although the source holds two files, and it names
        // the two root folders instead of a file.
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), tmp.filePath("src"));
        QCOMPARE(failed.at(0).at(1).toString(), destination);
        // The refusal comes before anything is created, even the destination folder.
        QVERIFY(!QFileInfo::exists(destination));
        // The refused run leaves the last run's figures alone.
        QCOMPARE(cloner.clonedCount, 7);
        QCOMPARE(cloner.failedClones.size(), 1);
    }

    void failedCloneKeepsTheOldDestination_data()
    {
        QTest::addColumn<QString>("source");
        // 0 means that any error will do; other values must match exactly.
        QTest::addColumn<int>("error");
        // A folder as source makes the request itself fail on any file system.
        QTest::newRow("request refused") << "folder" << 0;
        QTest::newRow("source missing") << "missing" << ENOENT;
        QTest::newRow("no reflinks here") << "file" << EOPNOTSUPP;
    }

    void failedCloneKeepsTheOldDestination()
    {
        QFETCH(QString, source);
        QFETCH(int, error);
        QTemporaryDir tmp;
        QDir().mkpath(tmp.filePath("folder"));
        QVERIFY(TestFiles::write(tmp.filePath("file"), "new"));
        // Only the "file" row depends on the volume; the other two fail whether or not it has
        // reflinks.
        if (source == "file" && FS::canCloneOnFS(tmp.path()))
            QSKIP("The temporary folder's file system can hold reflinks, so this clone would succeed");
        // The unusual mode 0640 shows whether the old file was left alone or replaced by one with
        // the same content.
        QVERIFY(TestFiles::write(tmp.filePath("out/dest"), "old content", 0640));

        std::error_code ec;
        QVERIFY(!FS::cloneFile(tmp.filePath(source), tmp.filePath("out/dest"), ec));
        QVERIFY(ec);
        if (error != 0)
            QCOMPARE(ec.value(), error);
        QCOMPARE(TestFiles::read(tmp.filePath("out/dest")), QByteArray("old content"));
        QCOMPARE(fileCloneModeOf(tmp.filePath("out/dest")), mode_t(0640));
        // Nothing else may remain beside the destination, such as a partly written temporary file.
        QCOMPARE(namesIn(tmp.filePath("out")), QStringList{ "dest" });
    }

    void cloneFileAcrossVolumes()
    {
        QTemporaryDir tmp;
        QTemporaryDir other("/dev/shm/FileCloneTest-XXXXXX");
        if (!other.isValid() || FS::statFS(other.path()).rootPath == FS::statFS(tmp.path()).rootPath)
            QSKIP("No second volume at /dev/shm to clone across");
        QVERIFY(TestFiles::write(tmp.filePath("a"), "a"));

        std::error_code ec;
        QTest::ignoreMessage(QtWarningMsg, "reflink/clone must be to the same device and filesystem! src and dst "
                                           "root filesystems do not match.");
        QVERIFY(!FS::cloneFile(tmp.filePath("a"), other.filePath("a"), ec));
        // Compares the code with a portable error condition, so the category of the error does not
        // matter.
        QCOMPARE(ec, std::errc::operation_not_supported);
        QVERIFY(!QFileInfo::exists(other.filePath("a")));
    }

    void cloneTree()
    {
        QTemporaryDir tmp;
        // The reverse of the refusal tests: this one runs only where the temporary folder can hold
        // reflinks.
        if (!FS::canCloneOnFS(tmp.path())) {
            QSKIP(qPrintable("No file system with reflinks here: the temporary folder is on "
                             + FS::statFS(tmp.path()).fsTypeName));
        }
        QVERIFY(TestFiles::write(tmp.filePath("src/a.txt"), "a", 0600));
        QVERIFY(TestFiles::write(tmp.filePath("src/run.sh"), "#!/bin/sh\n", 0755));
        QVERIFY(TestFiles::write(tmp.filePath("src/.hidden"), "h", 0644));
        QVERIFY(TestFiles::write(tmp.filePath("src/saves/w/level.dat"), "level", 0644));
        // An older file in the way, used to show that the dry run leaves it and the real run
        // replaces it.
        QVERIFY(TestFiles::write(tmp.filePath("dst/a.txt"), "old", 0644));

        FS::clone cloner(tmp.filePath("src"), tmp.filePath("dst"));
        // What the filter matches is left out. Of the four source files only the one below saves/
        // matches, which leaves three.
        cloner.filter = Filters::startsWith("saves/");
        QSignalSpy cloned(&cloner, &FS::clone::fileCloned);
        QVERIFY(cloner(true));
        // A dry run counts the files it would clone but writes none of them.
        QCOMPARE(cloner.clonedCount, 3);
        QCOMPARE(TestFiles::read(tmp.filePath("dst/a.txt")), QByteArray("old"));

        QVERIFY(cloner());
        // Still 3 and not 6, because the count starts again with each run.
        QCOMPARE(cloner.clonedCount, 3);
        // Three signals from the dry run and three from the real one.
        QCOMPARE(cloned.count(), 6);
        QVERIFY(cloner.failedClones.isEmpty());
        QCOMPARE(TestFiles::read(tmp.filePath("dst/a.txt")), QByteArray("a"));
        // The mode comes from the source: the old destination file had 0644.
        QCOMPARE(fileCloneModeOf(tmp.filePath("dst/a.txt")), mode_t(0600));
        QCOMPARE(fileCloneModeOf(tmp.filePath("dst/run.sh")), mode_t(0755));
        QCOMPARE(namesIn(tmp.filePath("dst")), (QStringList{ ".hidden", "a.txt", "run.sh" }));

        // A stop request ends a run between files.
        QVERIFY(QDir(tmp.filePath("dst")).removeRecursively());
        // Becomes true once the first file is counted. The lambda holds a reference to the cloner
        // that stores it, so it must not outlive it.
        cloner.stopRequested = [&cloner] { return cloner.clonedCount == 1; };
        QVERIFY(!cloner());
        QVERIFY(cloner.stopped);
        // The files that pass the filter all lie at the top level, so one name means exactly one
        // file was cloned.
        QCOMPARE(namesIn(tmp.filePath("dst")).size(), 1);
    }
};

QTEST_GUILESS_MAIN(FileCloneTest)
#include "FileCloneTest.moc"
