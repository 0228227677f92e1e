/*
 * Checks how InstanceList takes instances away and brings them back, using two small instances in
 * a temporary root. Trashing and deleting are only requested by the call: a worker does the
 * removal and a signal later reports the id and the outcome, while undoing a trash is finished
 * when it returns. Group membership and shortcuts have to follow the instance in both directions
 * and stay untouched on failure. Further tests hold back the desktop's trash portal and clear the
 * leftovers of interrupted creations.
 */
#include "InstanceFixtures.h"
#include "instances/InstanceList.h"
#include "support/HeldTrashPortal.h"
#include "core/WorkerPool.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <unistd.h>

using namespace fixtures;

class InstanceTrashTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<TestServices> m_services;

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    // Reads folders and groups from disk, so a second call in the same test shows what a restart
    // of the program would find.
    std::unique_ptr<InstanceList> loadedList()
    {
        auto list = std::make_unique<InstanceList>(m_global.get(), QStringList{ path("a") });
        list->setGroupFilePathForTests(path("instgroups.json"));
        list->loadList();
        return list;
    }

    // Deletes on the worker and waits for the end; the answer is the reported outcome.
    static bool deleteAndWait(InstanceList& list, const QString& id)
    {
        // Set up before the request, so that the signal cannot be missed.
        QSignalSpy deleted(&list, &InstanceList::instanceDeleted);
        list.deleteInstance(id);
        // deleteInstance() returns nothing, so the mark set on the id is how the test sees that
        // the request was accepted. It has to be set at once, before the worker is done.
        if (!list.isBeingDeletedForTests(id))
            return false;
        if (!deleted.wait(30000))
            return false;
        // The signal carries the id first and then whether the removal worked; both must fit.
        return deleted.first().at(0).toString() == id && deleted.first().at(1).toBool();
    }

    // Trashes on the worker and waits for the end; the answer is the reported outcome.
    static bool trashAndWait(InstanceList& list, const QString& id)
    {
        QSignalSpy trashed(&list, &InstanceList::instanceTrashed);
        // The return value means that the request was accepted. Whether the folder reached the
        // trash comes with the signal.
        if (!list.trashInstance(id) || !list.isBeingDeletedForTests(id))
            return false;
        if (!trashed.wait(30000))
            return false;
        return trashed.first().at(0).toString() == id && trashed.first().at(1).toBool();
    }

    static ShortcutEntry shortcut(const QString& file)
    {
        return { QFileInfo(file).fileName(), file, ShortcutTarget::Other };
    }

private slots:
    // The trash is a folder inside the temporary directory, so the tests can remove its content
    // and do not touch the user's own. The instances are made before a list is loaded, as loading
    // is what finds them.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_global = makeGlobalSettings(path("global.cfg"));
        m_services = std::make_unique<TestServices>();
        m_services->global = m_global.get();
        m_services->trashFolder = path("trash");
        InstanceServices::install(m_services.get());
        makeInstance(path("a"), "one", "One");
        makeInstance(path("a"), "two", "Two");
    }

    void cleanup()
    {
        // The services hold a pointer to the settings, so they are uninstalled first.
        InstanceServices::install(nullptr);
        m_global.reset();
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // A full round trip of folder, group and shortcut file.
    void trashAndRestore()
    {
        auto list = loadedList();
        list->setInstanceGroup("one", "G");
        writeFile(path("desk/one.desktop"), "[Desktop Entry]\n");
        list->getInstanceById("one")->registerShortcut(shortcut(path("desk/one.desktop")));
        QVERIFY(!list->hasTrashedInstance());

        QVERIFY(trashAndWait(*list, "one"));
        QVERIFY(list->hasTrashedInstance());
        QVERIFY(!QFileInfo::exists(path("a/one")));
        QVERIFY(!QFileInfo::exists(path("desk/one.desktop")));
        QCOMPARE(list->groupCountForTests("G"), 0);
        // Loading again must not bring the instance back, and must not lose the record that the
        // undo below needs.
        list->loadList();
        QCOMPARE(list->count(), 1);

        QVERIFY(list->undoTrashInstance());
        QVERIFY(!list->hasTrashedInstance());
        QVERIFY(QFileInfo::exists(path("a/one/instance.cfg")));
        QVERIFY(QFileInfo::exists(path("desk/one.desktop")));
        QCOMPARE(list->count(), 2);
        // The restored instance comes behind "two", which was in the list the whole time.
        QCOMPARE(list->at(1)->id(), QString("one"));
        QCOMPARE(list->getInstanceGroup("one"), QString("G"));
        QCOMPARE(list->groupCountForTests("G"), 1);
    }

    // Undo works backwards from the last instance trashed, so "two" returns first. Its folder name
    // is taken by then and it becomes "two1"; "one" is still free and keeps its name.
    void undoOrderAndTakenName()
    {
        auto list = loadedList();
        QVERIFY(trashAndWait(*list, "one"));
        QVERIFY(trashAndWait(*list, "two"));
        makeInstance(path("a"), "two", "Newcomer");

        QVERIFY(list->undoTrashInstance());
        QVERIFY(QFileInfo::exists(path("a/two1/instance.cfg")));
        QVERIFY(list->getInstanceById("two1"));
        QVERIFY(list->undoTrashInstance());
        QVERIFY(QFileInfo::exists(path("a/one/instance.cfg")));
        QTest::ignoreMessage(QtWarningMsg, "Nothing to recover from trash.");
        // With nothing left to restore, the call logs a warning and still returns true.
        QVERIFY(list->undoTrashInstance());
    }

    // Restored onto a name taken since, the instance keeps its group under
    // its new id, and the one that took the name keeps its own (none or
    // another), also once the group file is read again.
    void undoOntoATakenNameKeepsTheGroups_data()
    {
        // A null group stands for a newcomer that was not put into any.
        QTest::addColumn<QString>("newcomerGroup");
        QTest::newRow("newcomer without a group") << QString();
        QTest::newRow("newcomer in another group") << "H";
    }
    void undoOntoATakenNameKeepsTheGroups()
    {
        QFETCH(QString, newcomerGroup);
        auto list = loadedList();
        list->setInstanceGroup("two", "G");
        QVERIFY(trashAndWait(*list, "two"));
        makeInstance(path("a"), "two", "Newcomer");
        // Makes the newcomer known to the list before the undo. It now holds the id that the
        // trashed instance had, so the group to restore must come from the trash record and not
        // from a lookup by id.
        list->loadList();
        if (!newcomerGroup.isEmpty())
            list->setInstanceGroup("two", newcomerGroup);

        QVERIFY(list->undoTrashInstance());
        BaseInstance* restored = list->getInstanceById("two1");
        QVERIFY(restored);
        QCOMPARE(restored->name(), QString("Two"));
        QCOMPARE(list->getInstanceById("two")->name(), QString("Newcomer"));
        QCOMPARE(list->getInstanceGroup("two1"), QString("G"));
        QCOMPARE(list->getInstanceGroup("two"), newcomerGroup);
        QCOMPARE(list->groupCountForTests("G"), 1);
        // A list built anew must find the same groups, so the new id has to be among the saved
        // ones and not just in the first list.
        auto reread = loadedList();
        QCOMPARE(reread->getInstanceGroup("two1"), QString("G"));
        QCOMPARE(reread->getInstanceGroup("two"), newcomerGroup);
    }

    // The request is accepted, but the signal reports false. No undo record may be left, and the
    // instance stays a member of its group, since it is still there.
    void failedTrashKeepsTheGroup()
    {
        auto list = loadedList();
        list->setInstanceGroup("one", "G");
        m_services->refuseTrash = true;
        QSignalSpy trashed(list.get(), &InstanceList::instanceTrashed);
        QVERIFY(list->trashInstance("one"));
        QVERIFY(trashed.wait(30000));
        QCOMPARE(trashed.first(), (QVariantList{ QString("one"), false }));
        QVERIFY(!list->hasTrashedInstance());
        QCOMPARE(list->getInstanceGroup("one"), QString("G"));
        QCOMPARE(list->groupCountForTests("G"), 1);

        // What the main window does next: delete for good, off the GUI thread.
        QVERIFY(deleteAndWait(*list, "one"));
        QVERIFY(!QFileInfo::exists(path("a/one")));
        QCOMPARE(list->groupCountForTests("G"), 0);
        // Searched with its quotation marks, so that a letter G elsewhere in the file does not
        // count. Deleting the last member takes the group out of the file too.
        QVERIFY(!readFile(path("instgroups.json")).contains("\"G\""));
    }

    void failedDeleteKeepsTheGroup()
    {
        if (::geteuid() == 0)
            QSKIP("permissions do not stop root");
        auto list = loadedList();
        list->setInstanceGroup("one", "G");
        writeFile(path("a/one/sub/file"), "x");
        // Read and execute without write on the folder: the file inside can be seen but not
        // unlinked, so the deletion stops halfway.
        QFile::setPermissions(path("a/one/sub"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("has not been completely successful"));
        QVERIFY(!deleteAndWait(*list, "one"));
        // Write permission is given back so that cleanup() can empty the directory.
        QFile::setPermissions(path("a/one/sub"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(list->getInstanceGroup("one"), QString("G"));
    }

    // The trashed folder is removed behind the list's back, as when a user empties the trash. The
    // undo fails and also forgets the record, so that it does not stand in the way of later undos.
    void failedRestoreDropsTheRecord()
    {
        auto list = loadedList();
        QVERIFY(trashAndWait(*list, "one"));
        QVERIFY(QDir(path("trash")).removeRecursively());
        QVERIFY(!list->undoTrashInstance());
        QVERIFY(!list->hasTrashedInstance());
    }

    // Both ways of removal must treat the shortcuts alike.
    void onlyDesktopEntryFilesGoAlong_data()
    {
        QTest::addColumn<bool>("trash");
        QTest::newRow("delete") << false;
        QTest::newRow("trash") << true;
    }

    // Of the five registered shortcuts just the regular .desktop file may go. The text file, the
    // folder with a .desktop name, the symbolic link and the folder of another instance must stay,
    // because a recorded path alone is no proof that the file belongs to the instance.
    void onlyDesktopEntryFilesGoAlong()
    {
        QFETCH(bool, trash);
        writeFile(path("desk/good.desktop"), "[Desktop Entry]\n");
        writeFile(path("desk/notes.txt"), "keep me");
        QDir().mkpath(path("desk/folder.desktop"));
        writeFile(path("desk/folder.desktop/inside"), "keep me");
        writeFile(path("elsewhere/target.desktop"), "keep me");
        // Neither the link nor the file it points to may be removed.
        QVERIFY(QFile::link(path("elsewhere/target.desktop"), path("desk/link.desktop")));

        auto list = loadedList();
        BaseInstance* one = list->getInstanceById("one");
        one->setShortcuts({ shortcut(path("desk/good.desktop")), shortcut(path("desk/notes.txt")),
                            shortcut(path("desk/folder.desktop")), shortcut(path("desk/link.desktop")),
                            shortcut(path("a/two")) });
        if (trash)
            QVERIFY(trashAndWait(*list, "one"));
        else
            QVERIFY(deleteAndWait(*list, "one"));

        QVERIFY(!QFileInfo::exists(path("a/one")));
        QVERIFY(!QFileInfo::exists(path("desk/good.desktop")));
        QVERIFY(QFileInfo::exists(path("desk/notes.txt")));
        QVERIFY(QFileInfo::exists(path("desk/folder.desktop/inside")));
        QVERIFY(QFileInfo(path("desk/link.desktop")).isSymLink());
        QVERIFY(QFileInfo::exists(path("elsewhere/target.desktop")));
        QVERIFY(QFileInfo::exists(path("a/two/instance.cfg")));
    }

    // A trash portal that does not answer holds only the worker: the list goes
    // on, refuses a second removal of the same instance, and may be destroyed
    // before the answer comes.
    void trashNeverWaitsForThePortal_data()
    {
        QTest::addColumn<bool>("destroyList");
        QTest::newRow("list kept") << false;
        QTest::newRow("list destroyed meanwhile") << true;
    }
    void trashNeverWaitsForThePortal()
    {
        QFETCH(bool, destroyList);
        // Sends the removal to the desktop's portal, whose answer HeldTrashPortal keeps back until
        // release().
        m_services->desktopTrash = true;
        auto list = loadedList();
        list->setInstanceGroup("one", "G");
        writeFile(path("desk/one.desktop"), "[Desktop Entry]\n");
        list->getInstanceById("one")->registerShortcut(shortcut(path("desk/one.desktop")));
        HeldTrashPortal portal;
        QSignalSpy trashed(list.get(), &InstanceList::instanceTrashed);
        QVERIFY(list->trashInstance("one"));
        QVERIFY(list->isBeingDeletedForTests("one"));
        QVERIFY(!list->trashInstance("one"));
        bool probed = false;
        // A zero timer fires only if the event loop turns. Together with the one portal call it
        // shows that the request is under way while this thread remains free.
        QTimer::singleShot(0, this, [&probed] { probed = true; });
        QTRY_VERIFY(probed && portal.calls() == 1);
        // As long as the answer is missing, nothing may be changed: the files are in place, the
        // group counts its member and no outcome is reported.
        QVERIFY(QFileInfo::exists(path("a/one/instance.cfg")));
        QCOMPARE(list->groupCountForTests("G"), 1);
        QVERIFY(trashed.isEmpty());

        // The worker must be able to finish its job with the list gone.
        if (destroyList)
            list.reset();
        portal.release();
        if (!destroyList) {
            QVERIFY(trashed.wait(30000));
            QCOMPARE(trashed.first(), (QVariantList{ QString("one"), true }));
            QVERIFY(!list->isBeingDeletedForTests("one"));
            QVERIFY(list->hasTrashedInstance());
            QCOMPARE(list->groupCountForTests("G"), 0);
        }
        // Without the list there is no signal to wait for, so both rows wait for the worker pool
        // itself.
        QVERIFY(workerPool()->waitForDone(30000));
        QCoreApplication::processEvents();
        // Objects given to deleteLater() are cleared explicitly, as processEvents() may leave them
        // waiting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // One request for the instance folder and one for its shortcut. The second follows the
        // first answer, and is made even if the list is gone.
        QCOMPARE(portal.calls(), 2);
        QVERIFY(!QFileInfo::exists(path("a/one")));
        QVERIFY(!QFileInfo::exists(path("desk/one.desktop")));
        QVERIFY(QFileInfo::exists(path("a/two/instance.cfg")));
    }

    // An id that is not in the list is refused at once with a warning, and no worker job needs to
    // be waited for.
    void unknownIds()
    {
        auto list = loadedList();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot trash instance"));
        QVERIFY(!list->trashInstance("ghost"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot delete instance"));
        list->deleteInstance("ghost");
        QCOMPARE(list->count(), 2);
    }

    // Start-up clearing of interrupted creations takes only the program's
    // own staging folders: whatever else a player keeps in a ".tmp" of the
    // folder they chose stays, and a creation started meanwhile is not hit.
    void stagingLeftoversAreClearedAlone()
    {
        // The first staging path plays the interrupted creation. The other entries are put beside
        // it, some under similar names, and must survive.
        auto list = loadedList();
        const QString left = list->getStagedInstancePath();
        QVERIFY(left.startsWith(path("a/.tmp/")));
        writeFile(left + "/instance.cfg", "x");
        writeFile(path("a/.tmp/abc123/instance.cfg"), "a player's");
        writeFile(path("a/.tmp/notes.txt"), "a player's");
        writeFile(path("a/.tmp/instance.Backup/saves/world"), "a player's");
        writeFile(path("a/.tmp-clearing-old/def/file"), "a player's");
        auto task = InstanceList::clearStagingLeftovers({ path("a") });
        // Made after the clearing task but before its start. It must survive, so the task may not
        // simply remove every staging folder it finds once it runs.
        const QString staged = list->getStagedInstancePath();
        QVERIFY(staged.startsWith(path("a/.tmp/")));
        QVERIFY(staged != left);
        QSignalSpy finished(task.get(), &Task::finished);
        task->start();
        // Expects the end to come after start() has returned; a signal sent within start() would
        // not be caught by this wait.
        QVERIFY(finished.wait(30000));
        QVERIFY(task->wasSuccessful());
        QVERIFY(!QFileInfo::exists(left));
        QVERIFY(QFileInfo(staged).isDir());
        QCOMPARE(QDir(path("a")).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{ ".tmp", ".tmp-clearing-old", "one", "two" }));
        QStringList inStaging = QDir(path("a/.tmp")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // The name of the new staging folder is not known beforehand, so it is taken out before
        // the comparison.
        inStaging.removeOne(QFileInfo(staged).fileName());
        QCOMPARE(inStaging, (QStringList{ "abc123", "instance.Backup", "notes.txt" }));
    }

    // The undo reports false because the shortcut could not be put back, yet the instance folder
    // is restored. A false result therefore does not mean that nothing was done, and a file made
    // by someone else in the meantime is not overwritten.
    void shortcutsThatVanishedAreNotRestored()
    {
        auto list = loadedList();
        writeFile(path("desk/one.desktop"), "[Desktop Entry]\n");
        list->getInstanceById("one")->registerShortcut(shortcut(path("desk/one.desktop")));
        QVERIFY(trashAndWait(*list, "one"));
        writeFile(path("desk/one.desktop"), "someone else's");
        QVERIFY(!list->undoTrashInstance());  // the shortcut's place is taken
        QCOMPARE(readFile(path("desk/one.desktop")), QByteArray("someone else's"));
        QVERIFY(QFileInfo::exists(path("a/one/instance.cfg")));
    }
};

// No GUI application is created, so list, workers and portal have to work with the core event loop
// alone.
QTEST_GUILESS_MAIN(InstanceTrashTest)
#include "InstanceTrashTest.moc"
