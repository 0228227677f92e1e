/*
 * Runs the import, copy and delete tasks that a world list hands out, and checks the files they
 * leave, the reason they give on failure and what the list shows afterwards. A test prepares
 * worlds or archives, gets a task from m_list, starts it and lets the event loop run until it has
 * finished. Copy and delete tasks pick a world by row, so their tests reload the list first. The
 * last tests cancel or destroy a task, or destroy the list, while work may still be going on.
 */
#include "WorldFixtures.h"
#include "core/archives/ArchiveFixtures.h"

#include "content/worlds/CopyWorldTask.h"
#include "content/worlds/DeleteWorldTask.h"
#include "content/worlds/InstallWorldTask.h"
#include "content/worlds/World.h"
#include "content/worlds/WorldList.h"
#include "core/settings/INISettingsObject.h"
#include "instances/NullInstance.h"
#include "core/WorkerPool.h"
#include "support/FullDisk.h"
#include "support/TestFiles.h"

#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QUrl>

using namespace WorldFixtures;

class WorldTasksTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<NullInstance> m_instance;
    // Built with a raw pointer to m_instance, so it must go first: cleanup() resets it before the
    // instance, and the member order does the same on destruction.
    std::unique_ptr<WorldList> m_list;
    QString m_saves;

    // Tells only whether the task ended within 10 seconds, not whether it succeeded; callers check
    // wasSuccessful() or failReason() themselves.
    static bool runToEnd(Task* task)
    {
        QSignalSpy finished(task, &Task::finished);
        task->start();
        // The spy exists before start(), and its count is read first, because a task that finishes
        // inside start() would otherwise be waited for in vain.
        return finished.count() == 1 || finished.wait(10000);
    }

    // Serves where no finished signal can be awaited, such as after a task was destroyed: once the
    // pool is idle, the background work is over.
    static void settle()
    {
        workerPool()->waitForDone();
        QCoreApplication::processEvents();
    }

    // Archives go into a folder per test function, outside the saves folder, so they never show up
    // in a check of its contents. A failed write gives a null string.
    QString zip(const QString& name, const QList<QPair<QString, QByteArray>>& entries)
    {
        const QString path = m_dir.filePath(QString("zips-%1/%2").arg(QTest::currentTestFunction(), name));
        QDir().mkpath(QFileInfo(path).absolutePath());
        return makeZip(path, entries) ? path : QString();
    }

private slots:
    void init()
    {
        // The folder depends on the function name alone. The rows of a data-driven test therefore
        // share one saves folder, and each has to leave it empty for the next.
        const QString root = m_dir.filePath(QString("inst-%1").arg(QTest::currentTestFunction()));
        QDir().mkpath(root);
        m_instance = std::make_unique<NullInstance>(nullptr, std::make_shared<INISettingsObject>(root + "/instance.cfg"), root);
        m_saves = root + "/saves";
        m_list = std::make_unique<WorldList>(m_saves, m_instance.get());
        QDir().mkpath(m_dir.filePath("xdg"));
        // The home trash lies under XDG_DATA_HOME, so deleted worlds end up inside m_dir and not
        // in the trash of whoever runs the tests.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("xdg")));
    }

    void cleanup()
    {
        // Work left over from a test may still concern the list or the instance, so it is drained
        // before either is destroyed.
        settle();
        m_list.reset();
        m_instance.reset();
    }

    void importIntoFreeFolder()
    {
        // This empty folder takes the name Alpha, so the world with that level name has to go to
        // Alpha(1).
        QDir().mkpath(m_saves + "/Alpha");
        const QString source = zip("w.zip", { { "MyWorld/level.dat", levelDat("Alpha") }, { "MyWorld/region/r.mca", "r" } });
        auto task = m_list->makeInstallWorldTask(QFileInfo(source));
        QSignalSpy resets(m_list.get(), &QAbstractItemModel::modelReset);
        QVERIFY(runToEnd(task.get()));
        QVERIFY2(task->wasSuccessful(), qPrintable(task->failReason()));
        QCOMPARE(task->getStatus(), QString("Importing world..."));
        QCOMPARE(task->getDetails(), QString("w.zip"));
        // The archive's own top folder, MyWorld, is gone: its contents sit directly in the new
        // folder, which is named after the level.
        QCOMPARE(TestFiles::tree(m_saves + "/Alpha(1)"), (QStringList{ "level.dat", "region/", "region/r.mca" }));
        QCOMPARE(resets.count(), 1);
        // One row, not two, because the empty Alpha folder has no level.dat and is no world.
        QCOMPARE(m_list->rowCount(), 1);
    }

    // With level.dat at the top of the archive there is no folder to strip, and the other entries
    // keep their paths.
    void importRootArchive()
    {
        const QString source = zip("root.zip", { { "level.dat", levelDat("Rooted") }, { "data/x", "x" } });
        auto task = m_list->makeInstallWorldTask(QFileInfo(source));
        QVERIFY(runToEnd(task.get()));
        QVERIFY(task->wasSuccessful());
        QCOMPARE(TestFiles::tree(m_saves + "/Rooted"), (QStringList{ "data/", "data/x", "level.dat" }));
    }

    void importFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no level.dat") << "none.zip" << "other.txt" << "none.zip is not a Minecraft world: it holds no level.dat.";
        // importFailures() gives this row a readable level.dat, so the suffix is what gets it
        // refused.
        QTest::newRow("upper case suffix") << "w.ZIP" << "level.dat" << "w.ZIP is not a Minecraft world: it holds no level.dat.";
        // The empty reason marks the one row whose message is checked only in part. With W/
        // stripped, three steps up from saves/Evil pass saves and the instance folder and reach
        // m_dir, where "escape" would land.
        QTest::newRow("entry outside") << "evil.zip" << "W/../../../escape" << "";
    }
    void importFailures()
    {
        QFETCH(QString, name);
        QFETCH(QString, entry);
        QFETCH(QString, reason);
        QList<QPair<QString, QByteArray>> entries{ { entry, "x" } };
        // A readable world comes first, so the import gets past the level.dat check and fails on
        // the entry that leads outside.
        if (reason.isEmpty())
            entries.prepend({ "W/level.dat", levelDat("Evil") });
        else if (entry == "level.dat")
            entries = { { entry, levelDat("Upper") } };
        auto task = m_list->makeInstallWorldTask(QFileInfo(zip(name, entries)));
        QVERIFY(runToEnd(task.get()));
        QVERIFY(!task->wasSuccessful());
        if (!reason.isEmpty())
            QCOMPARE(task->failReason(), reason);
        else
            QVERIFY(task->failReason().contains("outside of the target path"));
        // Nothing is left behind, not even a half-unpacked folder.
        QCOMPARE(TestFiles::tree(m_saves), QStringList());
        // The place the entry points to is checked as well, since the listing of the saves folder
        // would not show a file written there.
        QVERIFY(!QFileInfo::exists(m_dir.filePath("escape")));
    }

    // A zip whose level.dat cannot be read is no world: neither the import task
    // nor a drop on the list leaves anything in the saves folder.
    void unreadableWorldZipsAreRefused_data()
    {
        QTest::addColumn<QList<Fixture::Entry>>("entries");
        const Fixture::Entry region = Fixture::file("W/region/r.mca", "r");
        QTest::newRow("missing") << QList<Fixture::Entry>{ region };
        // The first 24 bytes only: the data starts out right but breaks off.
        QTest::newRow("truncated") << QList<Fixture::Entry>{ Fixture::file("W/level.dat", levelDat("Cut").left(24)), region };
        QTest::newRow("not gzip") << QList<Fixture::Entry>{ Fixture::file("W/level.dat", "plain text"), region };
        // An entry of the right name is not enough: here level.dat is a folder with a file in it.
        QTest::newRow("a folder") << QList<Fixture::Entry>{ Fixture::folder("W/level.dat/"), Fixture::file("W/level.dat/x", "x") };
        QTest::newRow("a link") << QList<Fixture::Entry>{ Fixture::symlink("W/level.dat", "../elsewhere/level.dat"), region };
        // One byte over the bound, the smallest size that has to be refused.
        QTest::newRow("over the size bound")
            << QList<Fixture::Entry>{ Fixture::zeros("W/level.dat", kMaxLevelDatSize + 1), region };
    }
    void unreadableWorldZipsAreRefused()
    {
        QFETCH(QList<Fixture::Entry>, entries);
        // The data tag gives each row an archive name of its own, and that name is expected again
        // in the failure message.
        const QString source = m_dir.filePath(QString("unreadable/%1.zip").arg(QTest::currentDataTag()));
        QDir().mkpath(QFileInfo(source).absolutePath());
        QVERIFY(Fixture::write(source, entries));
        QDir().mkpath(m_saves);

        auto task = m_list->makeInstallWorldTask(QFileInfo(source));
        QVERIFY(runToEnd(task.get()));
        QVERIFY(!task->wasSuccessful());
        // Named, with what is wrong with it.
        const QString name = QFileInfo(source).fileName();
        // Either message will do, as long as it names the archive; which row gives which one is
        // not fixed here.
        QVERIFY2(task->failReason() == name + " is not a Minecraft world: it holds no level.dat."
                     || task->failReason() == "The level.dat in " + name + " cannot be read.",
                 qPrintable(task->failReason()));
        QCOMPARE(TestFiles::tree(m_saves), QStringList());

        QMimeData dropped;
        dropped.setUrls({ QUrl::fromLocalFile(source) });
        // The drop is reported as handled although nothing is imported, so the outcome has to be
        // read from the folder and the rows.
        QVERIFY(m_list->dropMimeData(&dropped, Qt::CopyAction, -1, -1, {}));
        QCOMPARE(TestFiles::tree(m_saves), QStringList());
        QCOMPARE(m_list->rowCount(), 0);

        // The same drop with a readable level.dat lands.
        const QString sound = m_dir.filePath(QString("unreadable/%1-sound.zip").arg(QTest::currentDataTag()));
        // Proves that the drop above was refused for its level.dat and not because dropped zips do
        // not work.
        QVERIFY(Fixture::write(sound, { Fixture::file("W/level.dat", levelDat("Sound")), Fixture::file("W/region/r.mca", "r") }));
        dropped.setUrls({ QUrl::fromLocalFile(sound) });
        QVERIFY(m_list->dropMimeData(&dropped, Qt::CopyAction, -1, -1, {}));
        QCOMPARE(TestFiles::tree(m_saves), (QStringList{ "Sound/", "Sound/level.dat", "Sound/region/", "Sound/region/r.mca" }));
        // The next data row uses the same saves folder and expects to find it empty.
        QVERIFY(QDir(m_saves + "/Sound").removeRecursively());
    }

    void copyUnderNewName()
    {
        const QString source = makeWorldFolder(m_saves, "Alpha", levelDat("Alpha"));
        // Kept to prove that the new name is written to the copy alone and the source stays the
        // same byte for byte.
        const QByteArray before = TestFiles::read(source + "/level.dat");
        m_list->reload();
        auto task = m_list->makeCopyWorldTask(0, "Beta");
        QVERIFY(runToEnd(task.get()));
        QVERIFY(task->wasSuccessful());
        QCOMPARE(task->getDetails(), QString("Beta"));
        QCOMPARE(task->getProgress(), qint64(1));
        QCOMPARE(TestFiles::read(source + "/level.dat"), before);
        // Reads the copy from disk, independently of the list, to see that the level name inside
        // level.dat changed along with the folder name.
        World copy{ QFileInfo(m_saves + "/Beta") };
        copy.load();
        QCOMPARE(copy.levelName(), QString("Beta"));
        // The finished task has updated the list, so the copy is there without another reload().
        QCOMPARE(m_list->rowCount(), 2);
    }

    void copyUnderSameName()
    {
        const QString source = makeWorldFolder(m_saves, "Alpha", levelDat("Alpha"));
        m_list->reload();
        auto task = m_list->makeCopyWorldTask(0, "Alpha");
        QVERIFY(runToEnd(task.get()));
        QVERIFY(task->wasSuccessful());
        // The name Alpha is taken, so the copy goes to Alpha(1). The level name stays as it was,
        // and level.dat has to match the source exactly.
        QCOMPARE(TestFiles::read(m_saves + "/Alpha(1)/level.dat"), TestFiles::read(source + "/level.dat"));
    }

    void copyOfVanishedWorldFails()
    {
        makeWorldFolder(m_saves, "Alpha", levelDat("Alpha"));
        m_list->reload();
        auto task = m_list->makeCopyWorldTask(0, "Beta");
        // The task was made while the world still existed. Removing the world before the start
        // moves the failure into the run, where it must be reported as a reason.
        QDir(m_saves + "/Alpha").removeRecursively();
        QVERIFY(runToEnd(task.get()));
        QCOMPARE(task->failReason(), QString("Failed to copy world."));
    }

    // A world copied while the disk is full: the failure says so and names
    // the file, and no half copy is left to list as a world.
    void copyOnAFullDiskSaysSo()
    {
        const QString source = makeWorldFolder(m_saves, "Alpha", levelDat("Alpha"));
        QVERIFY(TestFiles::write(source + "/region/r.0.0.mca", QByteArray(200000, 'r')));
        m_list->reload();
        // Lets the load finish first, so that nothing but the copy is at work while the disk is
        // full.
        settle();
        auto task = m_list->makeCopyWorldTask(0, "Beta");
        // Has to be set before the run that logs the warning. Qt Test also fails the test if the
        // expected message never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to copy files: "));
        {
            // The inner scope ends the full disk right after the run, before the results are
            // checked.
            FullDisk disk(4096);
            QVERIFY(disk.active());
            QVERIFY(runToEnd(task.get()));
        }
        QVERIFY(!task->wasSuccessful());
        // The path says Alpha(1) although the copy is to be called Beta: the files are first
        // copied under the source's name with a number, and the new name comes afterwards.
        QVERIFY2(task->failReason().startsWith("The disk is full: " + m_saves + "/Alpha(1)/region/r.0.0.mca could not be copied ("),
                 qPrintable(task->failReason()));
        // Hidden entries are listed too, so a leftover under a dotted name would also be noticed.
        QCOMPARE(QDir(m_saves).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{ "Alpha" });
    }

    void deleteRemovesRowWithoutReload()
    {
        makeWorldFolder(m_saves, "A", levelDat("A"));
        makeWorldFolder(m_saves, "B", levelDat("B"));
        m_list->reload();
        settle();
        // Set up after the reload above, so it counts only resets caused by the deletion.
        QSignalSpy resets(m_list.get(), &QAbstractItemModel::modelReset);
        auto task = m_list->makeDeleteWorldTask(0);
        QVERIFY(runToEnd(task.get()));
        QVERIFY(task->wasSuccessful());
        QCOMPARE(task->getStatus(), QString("Deleting world..."));
        QCOMPARE(task->getDetails(), QString("A"));
        // The row is taken out on its own. A reset would make views lose their selection and
        // scroll position.
        QCOMPARE(resets.count(), 0);
        QCOMPARE(m_list->rowCount(), 1);
        QVERIFY(!QFileInfo::exists(m_saves + "/A"));
        // Where the home trash is on the same disk, it can be restored from there.
        if (QFileInfo::exists(m_dir.filePath("xdg/Trash/files")))
            QVERIFY(QFileInfo::exists(m_dir.filePath("xdg/Trash/files/A/level.dat")));
    }

    void deleteOfVanishedWorldFails()
    {
        makeWorldFolder(m_saves, "A", levelDat("A"));
        m_list->reload();
        auto task = m_list->makeDeleteWorldTask(0);
        QDir(m_saves + "/A").removeRecursively();
        QVERIFY(runToEnd(task.get()));
        QCOMPARE(task->failReason(), QString("Failed to delete world."));
        // A failed deletion leaves the row in place, even though the folder is gone from the disk.
        QCOMPARE(m_list->rowCount(), 1);
    }

    void abortDoesNothing()
    {
        makeWorldFolder(m_saves, "A", levelDat("A"));
        m_list->reload();
        auto task = m_list->makeCopyWorldTask(0, "B");
        QSignalSpy finished(task.get(), &Task::finished);
        task->start();
        // A copy cannot be cancelled: abort() refuses, and the task keeps running to a successful
        // end.
        QVERIFY(!task->abort());
        QVERIFY(task->isRunning());
        QVERIFY(finished.wait(10000));
        QVERIFY(task->wasSuccessful());
    }

    void taskDeletedWhileWorking()
    {
        makeWorldFolder(m_saves, "A", levelDat("A"));
        m_list->reload();
        auto task = m_list->makeCopyWorldTask(0, "B");
        task->start();
        // Destroying the task does not stop the copy. The work goes on without the task object and
        // still ends up under the new name.
        task.reset();
        settle();
        QVERIFY(QFileInfo::exists(m_saves + "/B/level.dat"));
    }

    void importDeletedWhileUnpacking()
    {
        QList<QPair<QString, QByteArray>> entries{ { "W/level.dat", levelDat("Big") } };
        // 200 files of 20000 bytes, 4000000 in all, keep the unpacking busy long enough for
        // progress to arrive before it ends.
        for (int i = 0; i < 200; ++i)
            entries.append({ QString("W/region/r.%1.mca").arg(i), QByteArray(20000, char('a' + i % 26)) });
        auto task = m_list->makeInstallWorldTask(QFileInfo(zip("big.zip", entries)));
        // Progress with a total comes from the unpacking step.
        bool deleted = false;
        connect(task.get(), &Task::progress, this, [&](qint64, qint64 total) {
            if (!deleted && total > 0) {
                // Set before the reset, so that progress calls already queued for this object find
                // the flag and do not use the destroyed task.
                deleted = true;
                task.reset();
            }
        }, Qt::QueuedConnection);
        task->start();
        QTRY_VERIFY(deleted);
        settle();
        // Either cancelled and cleaned away, or it had already finished whole.
        QTRY_VERIFY(!QFileInfo::exists(m_saves + "/Big") || QFileInfo::exists(m_saves + "/Big/region/r.199.mca"));
        settle();
    }

    // Cancel during the unpacking ends the import at once, and what it wrote goes.
    void importCancelledWhileUnpacking()
    {
        QList<QPair<QString, QByteArray>> entries{ { "W/level.dat", levelDat("Big") } };
        for (int i = 0; i < 200; ++i)
            entries.append({ QString("W/region/r.%1.mca").arg(i), QByteArray(20000, char('a' + i % 26)) });
        auto task = m_list->makeInstallWorldTask(QFileInfo(zip("big.zip", entries)));
        QSignalSpy finished(task.get(), &Task::finished);
        bool asked = false, whileRunning = false, taken = false;
        connect(task.get(), &Task::progress, this, [&](qint64, qint64 total) {
            // Acts once, on the first progress with a total; earlier signals do not come from the
            // unpacking.
            if (asked || total <= 0)
                return;
            asked = true;
            // Read before abort(), which may itself end the task. It separates a real cancel from
            // one that came after the import was over.
            whileRunning = task->isRunning();
            taken = task->abort();
        }, Qt::QueuedConnection);
        task->start();
        QVERIFY(finished.count() == 1 || finished.wait(10000));
        // The finished signal can arrive before the queued progress call, so the handler gets time
        // to run.
        QTRY_VERIFY(asked);
        QVERIFY(task->canAbort());
        // Unlike a copy, an import accepts the cancel. This is checked even if the import had
        // already ended, before the skip below.
        QVERIFY(taken);
        if (!whileRunning)
            QSKIP("The unpacking ended before the cancel");
        QVERIFY(!task->wasSuccessful());
        task.reset();
        settle();
        // The task may report its end before the files are removed, so the folder is polled and
        // not checked just once.
        QTRY_VERIFY(!QFileInfo::exists(m_saves + "/Big"));
        settle();
    }

    void listDeletedWhileWorking()
    {
        makeWorldFolder(m_saves, "A", levelDat("A"));
        m_list->reload();
        auto task = m_list->makeDeleteWorldTask(0);
        QSignalSpy finished(task.get(), &Task::finished);
        task->start();
        // The task has to finish without the list that made it, though there is no row left to
        // remove. cleanup() then resets an empty pointer, which does nothing.
        m_list.reset();
        QVERIFY(finished.wait(10000));
        QVERIFY(task->wasSuccessful());
    }
};

// Supplies main(), which runs the private slots in order of declaration. Each slot with a _data
// twin runs once per row of that table.
QTEST_MAIN(WorldTasksTest)
#include "WorldTasksTest.moc"
