/*
 * Runs InstanceCopyTask on a small source instance on disk and checks what arrives in the staging
 * folder: files, settings, links, and what is left after a failure or an abort. init() builds the
 * source, global settings and services anew for each test, and cleanup() empties the shared
 * temporary folder. Many tests go through copy(), which runs a task to its end and returns its
 * folder; those that act while the copy runs, or need a special staging folder, drive the task
 * themselves. Two go through the instance list, which wraps the task in a staging task of its own.
 */
#include "InstanceFixtures.h"

#include "core/FileClone.h"
#include "core/settings/INISettingsObject.h"
#include "instances/InstanceCopyTask.h"
#include "instances/InstanceList.h"
#include "instances/InstanceStaging.h"
#include "instances/ListedInstance.h"
#include "instances/NullInstance.h"
#include "support/FullDisk.h"
#include "support/HeldWorkers.h"
#include "support/TestStagingPolicy.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/stat.h>

using namespace fixtures;

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace instancecopytasktest {
// A source instance whose game folder follows the game's rule.
class GameInstance : public ListedInstance {
    Q_OBJECT
public:
    using ListedInstance::ListedInstance;
    // ".minecraft" is chosen only when it exists and "minecraft" does not; with both or neither
    // present the answer is "minecraft". The source built by init() has just "minecraft".
    QString gameRoot() const override
    {
        const QString dotted = instanceRoot() + "/.minecraft";
        return QFileInfo(dotted).isDir() && !QFileInfo(instanceRoot() + "/minecraft").isDir()
                   ? dotted
                   : instanceRoot() + "/minecraft";
    }
};

// Two paths on one volume with the same number are the same file, which tells a hard link from a
// copy. A failed stat gives 0, so a check that two files differ must also check that the number is
// not 0.
ino_t inode(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}
}  // namespace instancecopytasktest

using namespace instancecopytasktest;

class InstanceCopyTaskTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The services, the source and the tasks hold this as a raw pointer, so it has to outlive
    // their use of it.
    std::unique_ptr<INISettingsObject> m_global;
    TestStagingPolicy m_stagingPolicy;
    // Filled only in tests that call loadedList(). Declared after the policy it points to, so it
    // is destroyed before it.
    std::optional<StagingPolicy::Scoped> m_stagingInstalled;
    std::unique_ptr<TestServices> m_services;
    std::unique_ptr<GameInstance> m_source;

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    // Runs a copy into a fresh staging folder; returns it.
    QString copy(const InstanceCopyOptions& options, bool* succeeded = nullptr, QString* reason = nullptr)
    {
        // Static, so the number keeps rising over all tests of the run and no two copies share a
        // staging folder.
        static int counter = 0;
        const QString staging = path("staging-" + QString::number(++counter));
        QDir().mkpath(staging);
        InstanceCopyTask task(m_source.get(), options);
        task.setStagingPath(staging);
        task.setParentSettings(m_global.get());
        task.setPackName("Copy of Source", QString());
        task.setIcon("flame");
        QSignalSpy finished(&task, &Task::finished);
        task.start();
        // The signal may already have come during start(). wait() looks only for a further one, so
        // without this check it would sit out the 20 seconds.
        if (finished.isEmpty())
            finished.wait(20000);
        // QCOMPARE leaves its function with a bare return, which does not compile in a function
        // that returns a QString. The lambda gives it a void function to leave; copy() itself goes
        // on after a mismatch.
        if (task.wasSuccessful())
            [&] { QCOMPARE(task.getProgress(), task.getTotalProgress()); }();
        if (succeeded)
            *succeeded = task.wasSuccessful();
        if (reason)
            *reason = task.failReason();
        return staging;
    }

    // The instance list of the fixture's root, loaded, with a short commit back-off.
    std::unique_ptr<InstanceList> loadedList()
    {
        if (!m_stagingInstalled)
            m_stagingInstalled.emplace(&m_stagingPolicy);
        auto list = std::make_unique<InstanceList>(m_global.get(), QStringList{ path("instances") });
        list->setGroupFilePathForTests(path("instgroups.json"));
        list->loadList();
        return list;
    }

    // The copy's settings, read through an instance so the keys are known.
    SettingsObjectPtr config(const QString& folder)
    {
        auto settings = std::make_shared<INISettingsObject>(folder + "/instance.cfg");
        NullInstance reader(m_global.get(), settings, folder);
        // The reader ends with this function; the returned pointer shares the settings and keeps
        // them alive.
        return reader.settings();
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_global = makeGlobalSettings(path("global.cfg"));
        m_services = std::make_unique<TestServices>();
        m_services->global = m_global.get();
        InstanceServices::install(m_services.get());

        // Play time, uuid and shortcuts are given values of their own, so that a copy which resets
        // them can be told from one that never had them.
        const QString source = makeInstance(path("instances"), "source", "Source",
                                            "iconKey=grass\ntotalTimePlayed=500\nlastTimePlayed=20\n"
                                            "uuid=0123456789abcdef0123456789abcdef\n"
                                            "shortcuts=\"[{\\\"name\\\":\\\"x\\\",\\\"filePath\\\":\\\"/tmp/x.desktop\\\",\\\"target\\\":0}]\"\n");
        writeFile(source + "/minecraft/saves/world/level.dat", "world");
        writeFile(source + "/minecraft/mods/a.jar", "mod");
        // Its name begins like "mods", so filteredCopy() can show that only the exact folder is
        // left out.
        writeFile(source + "/minecraft/mods-extra/b.jar", "extra");
        writeFile(source + "/minecraft/options.txt", "opts");
        m_source = std::make_unique<GameInstance>(m_global.get(),
                                                  std::make_shared<INISettingsObject>(source + "/instance.cfg"), source);
    }

    void cleanup()
    {
        m_stagingInstalled.reset();
        // The source and the services both point to the global settings, so the source is
        // destroyed and the services are uninstalled before the settings go.
        m_source.reset();
        InstanceServices::install(nullptr);
        m_global.reset();
        // The temporary folder belongs to the test object and lives through all tests. It is
        // deleted and made again at the same path, so the next init() starts from nothing.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void plainCopy_data()
    {
        QTest::addColumn<bool>("keepPlaytime");
        QTest::newRow("keep play time") << true;
        QTest::newRow("reset play time") << false;
    }

    void plainCopy()
    {
        QFETCH(bool, keepPlaytime);
        InstanceCopyOptions options;
        options.setKeepPlaytime(keepPlaytime);
        bool ok = false;
        const QString staging = copy(options, &ok);
        QVERIFY(ok);
        // The whole tree is compared, so a file too many fails as well as one too few. The
        // instance's content lies directly in the staging folder, with no "source" level between.
        QCOMPARE(TestFiles::tree(staging),
                 (QStringList{ "instance.cfg", "minecraft/", "minecraft/mods-extra/", "minecraft/mods-extra/b.jar",
                               "minecraft/mods/", "minecraft/mods/a.jar", "minecraft/options.txt", "minecraft/saves/",
                               "minecraft/saves/world/", "minecraft/saves/world/level.dat", "mmc-pack.json" }));
        auto settings = config(staging);
        QCOMPARE(settings->get("name").toString(), QStringLiteral("Copy of Source"));
        QCOMPARE(settings->get("iconKey").toString(), QStringLiteral("flame"));
        const QString uuid = settings->get("uuid").toString();
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(uuid).hasMatch());
        // The copy gets a new uuid whether or not the play time is kept; otherwise two instances
        // would share one identity.
        QVERIFY(uuid != m_source->uuid());
        // With the play time kept, the 500 and 20 written by init() come through; without it both
        // become 0.
        QCOMPARE(settings->get("totalTimePlayed").toLongLong(), keepPlaytime ? 500 : 0);
        QCOMPARE(settings->get("lastTimePlayed").toLongLong(), keepPlaytime ? 20 : 0);
        QVERIFY(settings->get("shortcuts").toString().isEmpty() || settings->get("shortcuts").toString() == "[]");
    }

    void filteredCopy()
    {
        InstanceCopyOptions options;
        options.setCopySaves(false);
        options.setCopyMods(false);
        bool ok = false;
        const QString staging = copy(options, &ok);
        QVERIFY(ok);
        // The folders "saves" and "mods" are missing themselves, not just emptied.
        QCOMPARE(TestFiles::tree(staging),
                 (QStringList{ "instance.cfg", "minecraft/", "minecraft/mods-extra/", "minecraft/mods-extra/b.jar",
                               "minecraft/options.txt", "mmc-pack.json" }));
    }

    // A copy on a full disk says so, naming the file of the source that
    // found no room, and leaves nothing of the copy behind.
    void fullDiskIsSaid()
    {
        const QString region = m_source->gameRoot() + "/saves/world/region/r.0.0.mca";
        // At 200000 bytes this is the one file of the source far above the 4096 given to FullDisk,
        // so the test knows beforehand which file the message must name.
        writeFile(region, QByteArray(200000, 'r'));
        bool ok = true;
        QString reason;
        QString staging;
        // Has to be set up before the copy runs. It also makes the warning a requirement: the test
        // fails if no such message comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to copy files: "));
        {
            // Limited to this block, so the checks below no longer run under it.
            FullDisk disk(4096);
            QVERIFY(disk.active());
            staging = copy(InstanceCopyOptions(), &ok, &reason);
        }
        QVERIFY(!ok);
        QVERIFY2(reason.startsWith("The disk is full: " + region + " could not be copied ("), qPrintable(reason));
        // Either outcome counts as nothing left: the folder is gone, or it is there without even a
        // hidden entry.
        QVERIFY(!QFileInfo::exists(staging) || QDir(staging).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // The source deleted while its files are copied: the linked copy still
    // names it, from what was kept at the start (no freed memory).
    void sourceDeletedDuringTheCopy()
    {
        InstanceCopyOptions options;
        options.setLinkFiles(true);
        // Read now, because the source no longer exists when the result is compared.
        const QString gameRoot = m_source->gameRoot();
        const QString staging = path("staging-deleted");
        QDir().mkpath(staging);
        // Held across both start() and the deletion of the source and let go only then. This fixes
        // the order, which would otherwise depend on how fast the copy runs.
        auto held = std::make_unique<HeldWorkers>();
        InstanceCopyTask task(m_source.get(), options);
        task.setStagingPath(staging);
        task.setParentSettings(m_global.get());
        task.setPackName("Copy of Source", QString());
        QSignalSpy finished(&task, &Task::finished);
        task.start();
        m_source.reset();
        held.reset();
        QVERIFY(!finished.isEmpty() || finished.wait(20000));
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        QCOMPARE(config(staging)->get("linkedInstances").toString(), QStringLiteral("[\"source\"]"));
        QCOMPARE(TestFiles::read(staging + "/allowed_symlinks.txt"), gameRoot.toUtf8() + "\n");
    }

    void linkTopLevel()
    {
        InstanceCopyOptions options;
        options.setLinkFiles(true);
        bool ok = false;
        const QString staging = copy(options, &ok);
        QVERIFY(ok);
        // Without recursion the link is made at the top level, so the whole game folder is one
        // symbolic link.
        QVERIFY(QFileInfo(staging + "/minecraft").isSymLink());
        // The copy's name and icon are written to this file. If it were a link, they would end up
        // in the source's settings.
        QVERIFY(!QFileInfo(staging + "/instance.cfg").isSymLink());
        auto settings = config(staging);
        QCOMPARE(settings->get("linkedInstances").toString(), QStringLiteral("[\"source\"]"));
        // The link points into the source, so the list lands in the instance folder itself.
        QCOMPARE(TestFiles::read(staging + "/allowed_symlinks.txt"), m_source->gameRoot().toUtf8() + "\n");
    }

    void linkRecursivelyWithHardLinksAndSeparateSaves()
    {
        InstanceCopyOptions options;
        options.setLinkFiles(true);
        options.setLinkRecursively(true);
        options.setUseHardLinks(true);
        options.setDontLinkSaves(true);
        bool ok = false;
        const QString staging = copy(options, &ok);
        QVERIFY(ok);
        // The same inode means that the mod is a hard link to the source's file and takes no
        // second copy of the data.
        QCOMPARE(inode(staging + "/minecraft/mods/a.jar"), inode(m_source->gameRoot() + "/mods/a.jar"));
        // A missing file has the number 0, which also differs from the source's. Without this line
        // the next check would pass for a save that was never copied.
        QVERIFY(inode(staging + "/minecraft/saves/world/level.dat") != 0);
        QVERIFY(inode(staging + "/minecraft/saves/world/level.dat")
                != inode(m_source->gameRoot() + "/saves/world/level.dat"));
        QCOMPARE(TestFiles::read(staging + "/minecraft/saves/world/level.dat"), QByteArray("world"));
        // Hard links share their content, so the settings need a file of their own even when
        // everything around them is linked.
        QVERIFY(inode(staging + "/instance.cfg") != inode(m_source->instanceRoot() + "/instance.cfg"));
    }

    void allowedSymlinksAppended_data()
    {
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<QByteArray>("expectedStart");
        QTest::newRow("without final line feed") << QByteArray("/some/where") << QByteArray("/some/where\n");
        QTest::newRow("with final line feed") << QByteArray("/some/where\n") << QByteArray("/some/where\n");
        // An empty file is treated like one without a final line feed: one is added first, so the
        // result is an empty line followed by the game folder.
        QTest::newRow("empty") << QByteArray("") << QByteArray("\n");
    }

    void allowedSymlinksAppended()
    {
        QFETCH(QByteArray, existing);
        QFETCH(QByteArray, expectedStart);
        writeFile(m_source->instanceRoot() + "/allowed_symlinks.txt", existing);
        InstanceCopyOptions options;
        options.setLinkFiles(true);
        bool ok = false;
        const QString staging = copy(options, &ok);
        QVERIFY(ok);
        // The linked file of the source is replaced, not written through.
        QCOMPARE(TestFiles::read(m_source->instanceRoot() + "/allowed_symlinks.txt"), existing);
        // For "/some/where" the file then reads "/some/where", a line feed, the source's game
        // folder and another line feed. The old entry and the new one never run together on one
        // line.
        QCOMPARE(TestFiles::read(staging + "/allowed_symlinks.txt"),
                 expectedStart + m_source->gameRoot().toUtf8() + "\n");
    }

    void unreadableFileFails()
    {
        if (::geteuid() == 0)
            QSKIP("root reads every file");
        const QString locked = m_source->gameRoot() + "/locked.dat";
        writeFile(locked, "secret");
        // Takes reading away from the owner too. The file still shows up in its folder, so the
        // copy comes across it and fails on opening it. Deleting it in cleanup() needs rights on
        // the folder only.
        QFile::setPermissions(locked, {});
        bool ok = true;
        QString reason;
        copy(InstanceCopyOptions(), &ok, &reason);
        QVERIFY(!ok);
        // The failure names the file and why.
        QCOMPARE(reason, QStringLiteral("Instance folder copy failed. %1 could not be copied: Permission denied").arg(locked));
    }

    void cloneFollowsTheVolume()
    {
        InstanceCopyOptions options;
        options.setUseClone(true);
        // Both choices are on to show that cloning wins: where it works, the game folder is a real
        // folder and not a link.
        options.setLinkFiles(true);
        bool ok = false;
        QString reason;
        const QString staging = copy(options, &ok, &reason);
        if (FS::canCloneOnFS(staging)) {
            QVERIFY(ok);
            QCOMPARE(TestFiles::read(staging + "/minecraft/mods/a.jar"), QByteArray("mod"));
            QVERIFY(!QFileInfo(staging + "/minecraft").isSymLink());
        } else {
            // A volume that cannot clone makes the copy fail. It does not fall back to linking or
            // to plain copying, and the message names no file.
            QVERIFY(!ok);
            QCOMPARE(reason, QStringLiteral("Instance folder copy failed."));
        }
    }

    void copyFailureIsReported()
    {
        // A file where the copy needs a folder makes the copy fail.
        const QString staging = path("blocked");
        writeFile(staging + "/minecraft", "not a folder");
        InstanceCopyTask task(m_source.get(), InstanceCopyOptions());
        task.setStagingPath(staging);
        task.setParentSettings(m_global.get());
        QSignalSpy finished(&task, &Task::finished);
        task.start();
        QVERIFY(finished.wait(20000));
        QVERIFY(!task.wasSuccessful());
        // The words name the first file that could not be copied, and why.
        const QString reason = task.failReason();
        // Only the beginning and the end are compared, as the test does not settle which file of
        // the game folder is tried first.
        QVERIFY2(reason.startsWith("Instance folder copy failed. " + m_source->gameRoot() + "/"), qPrintable(reason));
        QVERIFY2(reason.endsWith(" could not be copied: Not a directory"), qPrintable(reason));
    }

    // A source large enough that a copy is still under way when the first
    // progress report reaches this thread.
    void addManyFiles()
    {
        // 3000 files of 4096 bytes come to about 12 MB, and the number of files gives the copy
        // many boundaries at which it can stop.
        for (int i = 0; i < 3000; ++i)
            writeFile(m_source->gameRoot() + QStringLiteral("/many/%1.txt").arg(i), QByteArray(4096, 'x'));
    }

    void abortStopsTheCopyMidway()
    {
        addManyFiles();
        const QString staging = path("cancelled");
        QDir().mkpath(staging);
        InstanceCopyTask task(m_source.get(), InstanceCopyOptions());
        task.setStagingPath(staging);
        task.setParentSettings(m_global.get());
        QSignalSpy aborted(&task, &Task::aborted);
        QSignalSpy progress(&task, &Task::progress);
        task.start();
        QVERIFY(task.canAbort());
        // Mid-copy: files are being written.
        QTRY_VERIFY(!progress.isEmpty() && progress.last().at(0).toLongLong() > 0);
        // The first value of the signal is what is done, the second the total. Being below the
        // total shows that the abort hits a copy still under way.
        QVERIFY(progress.last().at(0).toLongLong() < progress.last().at(1).toLongLong());
        // True means that the request was accepted, not that the copy has ended; the end is told
        // by the aborted signal.
        QVERIFY(task.abort());
        // It ends only once the worker has stopped at a file boundary and removed
        // what it wrote, well before a whole copy would take.
        QVERIFY(aborted.wait(5000));
        QCOMPARE(aborted.count(), 1);
        QVERIFY(!task.wasSuccessful());
        // The staging folder goes as well, although the test made it and not the task.
        QVERIFY(!QFileInfo::exists(staging));
        // An ended task refuses a further abort.
        QVERIFY(!task.abort());
    }

    void abortThroughTheStagingRemovesTheCopy()
    {
        addManyFiles();
        auto list = loadedList();
        // Taken from the list and not from m_source. Both stand for the same folder on disk, so
        // the many files just added are part of it.
        BaseInstance* source = list->getInstanceById("source");
        QVERIFY(source);
        // Only the wrapping task is held and deleted here; the inner copy task is handed over to
        // the list's wrapper.
        std::unique_ptr<Task> staging(list->wrapInstanceTask(new InstanceCopyTask(source, InstanceCopyOptions())));
        QSignalSpy aborted(staging.get(), &Task::aborted);
        QSignalSpy progress(staging.get(), &Task::progress);
        staging->start();
        QTRY_VERIFY(!progress.isEmpty() && progress.last().at(0).toLongLong() > 0);
        // Called on the wrapper, so it has to reach the copy inside for the partial files to go.
        QVERIFY(staging->abort());
        QVERIFY(aborted.wait(5000));
        // Only the source is left in the root, and nothing in its staging area.
        list->loadList();
        QCOMPARE(list->count(), 1);
        QVERIFY(TestFiles::tree(path("instances/.tmp")).isEmpty());
    }

    void destroyingARunningCopyDoesNotWaitForIt()
    {
        addManyFiles();
        const QString staging = path("dropped");
        QDir().mkpath(staging);
        auto task = std::make_unique<InstanceCopyTask>(m_source.get(), InstanceCopyOptions());
        task->setStagingPath(staging);
        task->setParentSettings(m_global.get());
        QSignalSpy progress(task.get(), &Task::progress);
        task->start();
        QTRY_VERIFY(!progress.isEmpty() && progress.last().at(0).toLongLong() > 0);
        // A window closed mid-copy drops its task: the destructor returns without
        // waiting for the copy, and the worker, which never touches the task
        // again, stops and removes its partial copy itself.
        task.reset();
        // With the task gone no signal can tell of the end, so the test looks again and again, for
        // up to 10 seconds, until the folder has disappeared.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(staging), 10000);
    }

    void copyThroughTheInstanceList()
    {
        auto list = loadedList();
        BaseInstance* source = list->getInstanceById("source");
        QVERIFY(source);
        auto* task = new InstanceCopyTask(source, InstanceCopyOptions());
        // The name is set on the inner task before it is wrapped. Unlike copy(), this test gives
        // no staging path or parent settings itself.
        task->setPackName("Second", QString());
        std::unique_ptr<Task> staging(list->wrapInstanceTask(task));
        QSignalSpy finished(staging.get(), &Task::finished);
        staging->start();
        if (finished.isEmpty())
            QVERIFY(finished.wait(20000));
        QVERIFY2(staging->wasSuccessful(), qPrintable(staging->failReason()));
        // The new instance is looked up after a reload from disk. The source pointer is used again
        // below, so this relies on the reload keeping the object of an instance it already knows.
        list->loadList();
        QCOMPARE(list->count(), 2);
        BaseInstance* copy = nullptr;
        // The test does not know the id the copy was given, so it takes the instance that is not
        // "source".
        for (int row = 0; row < list->count(); ++row)
            if (list->at(row)->id() != "source")
                copy = list->at(row);
        QVERIFY(copy);
        QCOMPARE(copy->name(), QStringLiteral("Second"));
        QVERIFY(copy->uuid() != source->uuid());
        // The shortcut written by init() belongs to the source alone and must not come along.
        QVERIFY(copy->shortcuts().isEmpty());
    }
};

// Signals from the copy's worker need an event loop to arrive. This main provides the core
// application for it without any GUI.
QTEST_GUILESS_MAIN(InstanceCopyTaskTest)
#include "InstanceCopyTaskTest.moc"
