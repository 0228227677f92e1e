#include "features/Snapshots.h"

#include "support/FullDisk.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// The pages of a file the kernel holds that are not yet on disk (dirty or
// being written), from cachestat; none when the kernel or the file system
// cannot say (tmpfs keeps every page in memory).
std::optional<quint64> unwrittenPages(const QString& path)
{
    struct Range {
        quint64 offset = 0;
        quint64 length = 0;
    } range;
    struct Counts {
        quint64 cached, dirty, writeback, evicted, recentlyEvicted;
    } counts{};
    constexpr long cachestatCall = 451;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct statfs where {};
    const bool known = ::fstatfs(fd, &where) == 0 && where.f_type != TMPFS_MAGIC &&
                       ::syscall(cachestatCall, fd, &range, &counts, 0) == 0 && counts.cached > 0;
    ::close(fd);
    if (!known)
        return std::nullopt;
    return counts.dirty + counts.writeback;
}

}  // namespace


class SnapshotsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString game() const { return m_dir.filePath("game"); }
    QString backups() const { return m_dir.filePath("instance/.quorvale/backups"); }
    QStringList snapshots() const { return QDir(backups()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(game()));
    }
    void cleanup()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void fiveEntriesAndManifest()
    {
        QVERIFY(TestFiles::write(game() + "/saves/World/level.dat", "level"));
        QVERIFY(TestFiles::write(game() + "/saves/World/region/r.0.0.mca", QByteArray(5000, 'r')));
        QVERIFY(TestFiles::write(game() + "/config/mod.toml", "a=1"));
        QVERIFY(TestFiles::write(game() + "/mods/a.jar", "jar"));
        QVERIFY(TestFiles::write(game() + "/mods/.hidden", "dot"));
        QVERIFY(TestFiles::write(game() + "/options.txt", "fov:70"));
        QVERIFY(TestFiles::write(game() + "/servers.dat", "nbt"));
        QVERIFY(TestFiles::write(game() + "/logs/latest.log", "not copied"));

        QCOMPARE(Quorvale::createSnapshot(game(), backups()), QString());
        const QStringList names = snapshots();
        QCOMPARE(names.size(), 1);
        QVERIFY(QRegularExpression("^\\d{8}-\\d{6}-\\d{3}-[0-9a-f]{8}$").match(names.first()).hasMatch());
        const QString snapshot = backups() + "/" + names.first();
        QCOMPARE(QDir(snapshot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
                 QStringList({ "config", "mods", "options.txt", "saves", "servers.dat", "snapshot.json" }));
        QCOMPARE(TestFiles::read(snapshot + "/saves/World/region/r.0.0.mca"), QByteArray(5000, 'r'));
        QCOMPARE(TestFiles::read(snapshot + "/mods/.hidden"), QByteArray("dot"));
        const QJsonObject manifest = QJsonDocument::fromJson(TestFiles::read(snapshot + "/snapshot.json")).object();
        QCOMPARE(manifest, QJsonObject({ { "format", 1 }, { "loader", "fabric" }, { "minecraft", "1.21.11" } }));
        QVERIFY(manifest.value("format").isDouble());
        QCOMPARE(Quorvale::listSnapshots(backups()), names);
    }

    // A snapshot is whole once its manifest is there, and a restore trusts
    // it: the copied data is on disk before that, not only in memory, so a
    // crash cannot leave a "whole" snapshot of empty files.
    void dataIsOnDiskWhenWhole()
    {
        const QByteArray region(512 * 1024, 'r');
        QVERIFY(TestFiles::write(game() + "/saves/World/region/r.0.0.mca", region));
        QVERIFY(TestFiles::write(game() + "/mods/a.jar", QByteArray(64 * 1024, 'j')));
        QVERIFY(TestFiles::write(game() + "/options.txt", "fov:70"));

        QCOMPARE(Quorvale::createSnapshot(game(), backups()), QString());
        const QStringList names = snapshots();
        QCOMPARE(names.size(), 1);
        const QString snapshot = backups() + "/" + names.first();
        QCOMPARE(TestFiles::read(snapshot + "/saves/World/region/r.0.0.mca"), region);
        const std::optional<quint64> unwritten = unwrittenPages(snapshot + "/saves/World/region/r.0.0.mca");
        if (!unwritten)
            QSKIP("the kernel does not say which pages of a file are written (cachestat) here");
        QCOMPARE(*unwritten, quint64(0));
        QCOMPARE(unwrittenPages(snapshot + "/mods/a.jar").value_or(0), quint64(0));
        QCOMPARE(unwrittenPages(snapshot + "/options.txt").value_or(0), quint64(0));
    }

    void emptyGameFolder()
    {
        QCOMPARE(Quorvale::createSnapshot(game(), backups()), QString());
        const QStringList names = snapshots();
        QCOMPARE(names.size(), 1);
        QCOMPARE(QDir(backups() + "/" + names.first()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{ "snapshot.json" });
    }

    void links_data()
    {
        QTest::addColumn<QString>("linkPath");
        QTest::addColumn<QString>("message");
        QTest::newRow("deep in mods") << "mods/sub/deeper/link.jar" << "Symbolic links are not included in snapshots: link.jar";
        QTest::newRow("saves itself") << "saves" << "Snapshot entry is a symbolic link: saves";
    }
    void links()
    {
        QFETCH(QString, linkPath);
        QFETCH(QString, message);
        QVERIFY(TestFiles::write(game() + "/mods/a.jar", "jar"));
        QVERIFY(TestFiles::write(m_dir.filePath("elsewhere/file"), "x"));
        QVERIFY(QDir().mkpath(QFileInfo(game() + "/" + linkPath).absolutePath()));
        QVERIFY(QFile::link(m_dir.filePath("elsewhere"), game() + "/" + linkPath));
        QCOMPARE(Quorvale::createSnapshot(game(), backups()), message);
        QCOMPARE(snapshots(), QStringList());
        QCOMPARE(TestFiles::read(m_dir.filePath("elsewhere/file")), QByteArray("x"));
    }

    void danglingOptionsIsSkipped()
    {
        QVERIFY(QFile::link(m_dir.filePath("missing.txt"), game() + "/options.txt"));
        QCOMPARE(Quorvale::createSnapshot(game(), backups()), QString());
        const QString snapshot = backups() + "/" + snapshots().value(0);
        QVERIFY(!QFileInfo(snapshot + "/options.txt").isSymLink());
        QVERIFY(!QFileInfo::exists(snapshot + "/options.txt"));
    }

    void twoInOneMillisecond()
    {
        QCOMPARE(Quorvale::createSnapshot(game(), backups()), QString());
        QCOMPARE(Quorvale::createSnapshot(game(), backups()), QString());
        QCOMPARE(snapshots().size(), 2);
    }

    // A manifest the disk has no room for leaves the folder ".partial",
    // and the failure says the disk is full.
    void shortManifestWrite()
    {
        QString result;
        {
            FullDisk full(8);
            QVERIFY(full.active());
            result = Quorvale::createSnapshot(game(), backups());
        }
        QVERIFY2(result.startsWith("The disk is full: "), qPrintable(result));
        QVERIFY(result.contains("snapshot.json"));
        const QStringList names = snapshots();
        QCOMPARE(names.size(), 1);
        QVERIFY(names.first().endsWith(".partial"));
        // What is left of the manifest must not make the folder a snapshot.
        QVERIFY(!QFileInfo::exists(backups() + "/" + names.first() + "/snapshot.json"));
        QVERIFY(Quorvale::listSnapshots(backups()).isEmpty());
    }

    // A world file the disk has no room for is named, with the cause.
    void fullDiskWhileCopying()
    {
        QVERIFY(TestFiles::write(game() + "/saves/World/level.dat", "level"));
        QVERIFY(TestFiles::write(game() + "/saves/World/region/r.13.mca", QByteArray(100000, 'r')));
        QString result;
        {
            FullDisk full(4096);
            QVERIFY(full.active());
            result = Quorvale::createSnapshot(game(), backups());
        }
        QVERIFY2(result.startsWith("The disk is full: r.13.mca could not be copied ("), qPrintable(result));
        QVERIFY(QDir(backups()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }

    // Readers go by the manifest: a ".partial" folder holding one is a
    // snapshot whose final rename failed.
    void listing()
    {
        for (const char* name : { "20260101-000000-000-aaaaaaaa", "20260301-000000-000-bbbbbbbb",
                                  "20260201-000000-000-cccccccc.partial" })
            QVERIFY(TestFiles::write(backups() + "/" + name + "/snapshot.json", "{}"));
        QVERIFY(QDir().mkpath(backups() + "/20260401-000000-000-dddddddd.partial"));
        QVERIFY(QDir().mkpath(backups() + "/20260501-000000-000-eeeeeeee"));
        QVERIFY(TestFiles::write(backups() + "/20260601-file", "not a folder"));
        QCOMPARE(Quorvale::listSnapshots(backups()), (QStringList{ "20260301-000000-000-bbbbbbbb",
                                                                   "20260201-000000-000-cccccccc.partial",
                                                                   "20260101-000000-000-aaaaaaaa" }));
        QVERIFY(Quorvale::listSnapshots(m_dir.filePath("missing")).isEmpty());
    }

    // Asked to stop, a snapshot ends between files and leaves nothing.
    void stoppedSnapshotLeavesNothing()
    {
        QVERIFY(TestFiles::write(game() + "/saves/World/level.dat", "level"));
        QVERIFY(TestFiles::write(game() + "/options.txt", "fov:70"));
        std::stop_source stop;
        stop.request_stop();
        QCOMPARE(Quorvale::createSnapshot(game(), backups(), stop.get_token()), Quorvale::copyCancelled());
        QVERIFY(QDir(backups()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }

    void copyDirectoryRefusesAnExistingFile()
    {
        QVERIFY(TestFiles::write(m_dir.filePath("from/a"), "new"));
        QVERIFY(TestFiles::write(m_dir.filePath("to/a"), "old"));
        QCOMPARE(Quorvale::copyDirectory(m_dir.filePath("from"), m_dir.filePath("to")), QString("Cannot copy a"));
        QCOMPARE(Quorvale::copyDirectory(m_dir.filePath("nothing"), m_dir.filePath("to")),
                 "Cannot read source directory: " + m_dir.filePath("nothing"));
    }
};

QTEST_GUILESS_MAIN(SnapshotsTest)
#include "SnapshotsTest.moc"
