/*
 * Drives the task returned by InstanceList::wrapInstanceTask against real folders in a temporary
 * directory. A fake child task fills a staging folder, then the wrapper commits it into an
 * instance root, lays it over an installed instance, or clears it away when the child fails or is
 * aborted. The later tests use the child without a wrapper, to check its naming, its file removal
 * list, the question about saves and the download after creation. Settings, services and the
 * staging policy are shared through globals, so init() installs them before each test and
 * cleanup() takes the services out again before the settings they point to are destroyed.
 */
#include "InstanceFixtures.h"
#include "instances/InstanceList.h"
#include "instances/InstanceStaging.h"
#include "instances/InstanceTask.h"
#include "instances/ListedInstance.h"
#include "support/HeldWorkers.h"
#include "support/LaterSaveHook.h"
#include "support/TestStagingPolicy.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace fixtures;

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace instancestagingtest {

// Builds a small instance in its staging folder, or fails, aborts or waits as told.
class InstanceStagingFakeCreationTask : public InstanceTask {
    Q_OBJECT
public:
    // Wait leaves the task running until the test ends it. SucceedWithoutFolder reports success
    // after deleting the staged files, so the wrapper finds nothing to commit.
    enum class Outcome { Succeed, Fail, Wait, SucceedWithoutFolder };
    // Read once, when the task runs, so a test has to set it before the start.
    Outcome outcome = Outcome::Succeed;
    // The staging path as it was when the child ran. It stays null if the child was not started,
    // which unconfiguredRootFailsAtStart() relies on, and the other tests use it to look for the
    // folder after the end.
    QString stagedSeen;

    bool canAbort() const override { return true; }

protected:
    // Both files are written before the outcome is looked at, so a child that fails or waits also
    // leaves something in staging for the wrapper to clear. The new-file entry is the marker by
    // which the override tests tell that staged content arrived.
    void executeTask() override
    {
        stagedSeen = stagingPath();
        writeFile(stagingPath() + "/instance.cfg", "name=" + name().toUtf8() + "\n");
        writeFile(stagingPath() + "/new-file", "new");
        switch (outcome) {
            case Outcome::Succeed:
                emitSucceeded();
                break;
            case Outcome::Fail:
                emitFailed("child broke");
                break;
            case Outcome::Wait:
                break;
            case Outcome::SucceedWithoutFolder:
                // Takes away the folder filled just above, so that the commit after this success
                // fails on its first try.
                QDir(stagingPath()).removeRecursively();
                emitSucceeded();
                break;
        }
    }
};

// Fails inside start() with a fixed text, which downloadAfterCreation() expects to find again in
// the error prompt.
class FailingTask : public Task {
    Q_OBJECT
protected:
    void executeTask() override { emitFailed("no network"); }
};

// An instance whose update is one failing task.
class UpdatingInstance : public ListedInstance {
    Q_OBJECT
public:
    using ListedInstance::ListedInstance;
    // Each call makes a new task, owned by the returned pointer.
    QList<Task::Ptr> createUpdateTasks() override { return { Task::Ptr(new FailingTask) }; }
};

// Takes the place of the user's dialogs: it counts the questions, gives a preset answer and
// collects the error texts for the test to compare.
class RecordingPrompts : public InstancePrompts {
public:
    int saveQuestions = 0;
    SaveRemovalAnswer saveAnswer = SaveRemovalAnswer::Keep;
    QStringList errors;
    // The answer is given before this returns, so whatever the asking task does next has happened
    // by the time confirmSaveRemoval() is back in the test.
    void askToDeleteSaves(QWidget*, QObject*, std::function<void(SaveRemovalAnswer)> answer) override
    {
        ++saveQuestions;
        answer(saveAnswer);
    }
    void showDownloadError(const QString& reason) override { errors << reason; }
};

// Runs a task to its end.
void runToEnd(Task* task)
{
    // The spy has to exist before the start, because a task may finish within start().
    QSignalSpy finished(task, &Task::finished);
    task->start();
    // Waiting for a signal that has already come would run into the 20 second limit, so the wait
    // is skipped then. A failed QVERIFY returns from this helper alone, and the callers check the
    // task's result themselves.
    if (finished.isEmpty())
        QVERIFY(finished.wait(20000));
}

}  // namespace instancestagingtest

using namespace instancestagingtest;

// One temporary directory serves all the tests. It is emptied after each of them, so every test
// starts with two empty roots, "a" and "b".
class InstanceStagingTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Lists and services hold plain pointers to these settings, so both must be done with them
    // before they are reset.
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<TestServices> m_services;
    TestStagingPolicy m_policy;
    // Takes the address of m_policy and is declared after it, so that it is destroyed first and
    // does not outlast the policy it points to.
    StagingPolicy::Scoped m_policyGuard{ &m_policy };

    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    // The canonical form, with symbolic links resolved, for comparing with the roots as the list
    // reports them. QDir gives an empty path for a folder that does not exist, so the folder has
    // to be made first; init() makes both.
    QString root(const QString& name) const { return QDir(path(name)).canonicalPath(); }

    // The group file is pointed into the temporary directory before the load, so that loading does
    // not touch another one. The order of the roots matters: a task that names no target root ends
    // up in the first.
    std::unique_ptr<InstanceList> makeList(const QStringList& roots)
    {
        auto list = std::make_unique<InstanceList>(m_global.get(), roots);
        list->setGroupFilePathForTests(path("instgroups.json"));
        list->loadList();
        return list;
    }

    // The caller hands the plain pointer to wrapInstanceTask() and does not delete it, but may go
    // on reading it while the wrapper lives. The version 1.0 becomes part of name(), giving "Pack
    // 1.0", while the committed folder is expected to be plain "Pack".
    static InstanceStagingFakeCreationTask* newTask(const QString& name, const QString& group = QString())
    {
        auto* task = new InstanceStagingFakeCreationTask;
        task->setPackName(name, "1.0");
        task->setGroup(group);
        return task;
    }

private slots:

    // Qt Test runs this before every test function and every data row. The settings are made
    // first, since the services are given a pointer to them.
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir().mkpath(path("a"));
        QDir().mkpath(path("b"));
        m_global = makeGlobalSettings(path("global.cfg"));
        m_services = std::make_unique<TestServices>();
        m_services->global = m_global.get();
        InstanceServices::install(m_services.get());
        // The policy object outlives a single test, so a validator set by
        // childEndsRemoveTheStagingFolder() would otherwise refuse instances in the tests that
        // follow.
        m_policy.validator = nullptr;
    }

    void cleanup()
    {
        // The services go out of use before the settings are destroyed, because they point to
        // them. The directory is then made again under the same path, since m_dir is kept for the
        // next test.
        InstanceServices::install(nullptr);
        m_global.reset();
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // The delay doubles from 1 up to 16 and stays there. Seven draws are taken so that the limit
    // is seen to hold more than once.
    void backoffSeries()
    {
        BackoffSeries series;
        QList<quint32> draws;
        for (int i = 0; i < 7; ++i)
            draws << series.draw();
        QCOMPARE(draws, (QList<quint32>{ 1, 2, 4, 8, 16, 16, 16 }));
    }

    // The plain successful run. With no target root set the instance lands in "a", the list asks
    // once for it to be selected, and its group counts one member, so the commit must not enter it
    // twice.
    void commitsIntoTheRootWithItsGroup()
    {
        auto list = makeList({ path("a"), path("b") });
        QSignalSpy select(list.get(), &InstanceList::instanceSelectRequest);
        std::unique_ptr<Task> staging(list->wrapInstanceTask(newTask("Pack", "Modded")));
        runToEnd(staging.get());
        QVERIFY2(staging->wasSuccessful(), qPrintable(staging->failReason()));

        QVERIFY(QFileInfo::exists(path("a/Pack/instance.cfg")));
        QCOMPARE(select.size(), 1);
        QCOMPARE(select[0][0].toString(), QString("Pack"));
        QVERIFY(list->getInstanceById("Pack"));
        QCOMPARE(list->getInstanceGroup("Pack"), QString("Modded"));
        QCOMPARE(list->groupCountForTests("Modded"), 1);
        // Holds when .tmp is left empty and also when it is gone, since QDir finds no entries in a
        // missing folder.
        QVERIFY(QDir(path("a/.tmp")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
        QVERIFY(readFile(path("instgroups.json")).contains("Modded"));
    }

    // The group file is written by a worker after the commit, and the task
    // ends only once it is on the disk; a read of the groups meanwhile finds
    // the new instance's group.
    void groupFileSavedOnAWorkerBeforeTheEnd()
    {
        auto list = makeList({ path("a") });
        LaterSaveHook savers;
        std::unique_ptr<Task> staging(list->wrapInstanceTask(newTask("Pack", "Modded")));
        QSignalSpy finished(staging.get(), &Task::finished);
        {
            // Worker jobs wait until this scope closes. The wait for the end has to stay outside
            // it, as the save could not run while the workers are held.
            HeldWorkers held;
            staging->start();
            QCoreApplication::processEvents();
            QVERIFY(list->getInstanceById("Pack"));
            // The instance is in the list already, but the task may not end before its group is
            // saved.
            QVERIFY(staging->isRunning());
            QVERIFY(!QFileInfo::exists(path("instgroups.json")));
            // The file does not exist yet at this point, so reading the groups must not drop the
            // one still waiting to be written.
            list->loadGroupList();
            QCOMPARE(list->getInstanceGroup("Pack"), QString("Modded"));
        }
        // The second half accepts an end that was signalled before the wait began, for which
        // wait() would return false.
        QVERIFY(finished.wait(20000) || finished.count() == 1);
        QVERIFY2(staging->wasSuccessful(), qPrintable(staging->failReason()));
        QVERIFY(readFile(path("instgroups.json")).contains("Modded"));
        // One save for the whole commit, and not on the thread of the test.
        QCOMPARE(savers.paths(), QStringList{ path("instgroups.json") });
        QVERIFY(!savers.ranHere());
    }

    // A group file that cannot be written is said to the asker, not taken as saved.
    void failedGroupSaveIsSaid()
    {
        // "file" is made a regular file, so "file/instgroups.json" has no folder it could be
        // created in, whatever rights the user has. The path is changed after the load, so the
        // failure is met in saving alone.
        auto list = makeList({ path("a") });
        writeFile(path("file"), "x");
        list->setGroupFilePathForTests(path("file/instgroups.json"));
        // Has to be announced before the save. Qt Test also fails the test if the announced
        // message does not come, so this checks the log line as well.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Failed to write instance group file"));
        // Empty means no answer yet, which must be told apart from the answer false. The callback
        // may come after saveGroupListLater() has returned, hence the waiting check below.
        std::optional<bool> answer;
        list->saveGroupListLater(this, [&answer](bool saved) { answer = saved; });
        QTRY_VERIFY(answer.has_value());
        QVERIFY(!*answer);
    }

    // "Pack" is free at first, so the id is "Pack"; the second finds that folder in "a" and
    // becomes "Pack(1)". "Other" exists in "b" alone, yet the new one in "a" still becomes
    // "Other(1)", because an id must be unique over all roots.
    void namesAreFreeInEveryRoot()
    {
        makeInstance(path("b"), "Other", "Other");
        auto list = makeList({ path("a"), path("b") });
        QStringList ids;
        for (const char* name : { "Pack", "Pack", "Other" }) {
            std::unique_ptr<Task> staging(list->wrapInstanceTask(newTask(name)));
            // There is no id before the commit, as the free name is not settled until then.
            QVERIFY(qobject_cast<InstanceStaging*>(staging.get())->instanceId().isEmpty());
            runToEnd(staging.get());
            QVERIFY(staging->wasSuccessful());
            ids << qobject_cast<InstanceStaging*>(staging.get())->instanceId();
        }
        // The staging tells the id its instance got, as the list knows it.
        QCOMPARE(ids, (QStringList{ "Pack", "Pack(1)", "Other(1)" }));
        // The list must know the new instances without being loaded again.
        for (const QString& id : ids)
            QVERIFY(list->getInstanceById(id));
        QVERIFY(QFileInfo::exists(path("a/Pack/instance.cfg")));
        QVERIFY(QFileInfo::exists(path("a/Pack(1)/instance.cfg")));
        QVERIFY(QFileInfo::exists(path("a/Other(1)/instance.cfg")));
        QVERIFY(QFileInfo::exists(path("b/Other/instance.cfg")));
    }

    // The root is set before wrapping because the staging path is settled there: it is checked
    // before the start, and lies in the .tmp of the chosen root instead of the first one.
    void chosenRootIsUsed()
    {
        auto list = makeList({ path("a"), path("b") });
        auto* task = newTask("Pack");
        task->setTargetRoot(root("b"));
        std::unique_ptr<Task> staging(list->wrapInstanceTask(task));
        QVERIFY(task->stagingPath().startsWith(root("b") + "/.tmp/"));
        runToEnd(staging.get());
        QVERIFY(staging->wasSuccessful());
        QVERIFY(QFileInfo::exists(path("b/Pack/instance.cfg")));
        QCOMPARE(list->rootForInstance("Pack"), root("b"));
    }

    // "b" exists on disk but is not among the list's roots. wrapInstanceTask() still returns a
    // task, so the caller learns of the problem in the usual way, from a failure after the start,
    // and the child is not run.
    void unconfiguredRootFailsAtStart()
    {
        auto list = makeList({ path("a") });
        auto* task = newTask("Pack");
        task->setTargetRoot(root("b"));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Requested instance directory"));
        std::unique_ptr<Task> staging(list->wrapInstanceTask(task));
        runToEnd(staging.get());
        QCOMPARE(staging->failReason(), QString("Could not create staging folder"));
        QVERIFY(task->stagedSeen.isNull());
    }

    // A root may be taken out of the settings while the child is still working. The commit must
    // notice this and fail, and must not fall back to the remaining root.
    void rootRemovedBeforeCommitFailsAtOnce()
    {
        m_global->set("InstanceDir", path("a"));
        m_global->set("AdditionalInstanceDirs", QStringList{ path("b") });
        auto list = makeList({ path("a"), path("b") });
        auto* task = newTask("Pack");
        task->setTargetRoot(root("b"));
        // Keeps the child running, so that the roots can be changed between staging and commit.
        task->outcome = InstanceStagingFakeCreationTask::Outcome::Wait;
        std::unique_ptr<Task> staging(list->wrapInstanceTask(task));
        QSignalSpy failed(staging.get(), &Task::failed);
        staging->start();

        m_global->set("AdditionalInstanceDirs", QStringList());
        list->on_InstFolderChanged(*m_global->getSetting("AdditionalInstanceDirs"), {});
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Target directory .* no longer configured"));
        // Invoked by name through the meta-object system. On the same thread the call is direct,
        // so the child's success and the wrapper's failure are both over when it returns, and the
        // next line can count the signal without an event loop.
        QMetaObject::invokeMethod(task, "emitSucceeded");
        // No waiting for retries: the failure comes with the child's success.
        QCOMPARE(failed.size(), 1);
        QVERIFY(!QFileInfo::exists(path("b/Pack")));
        QVERIFY(!QFileInfo::exists(path("a/Pack")));
    }

    // With the staged folder gone every try to commit fails, until the wrapper gives up with the
    // text below. The whole row of retries has to fit into the 20 seconds that runToEnd() waits.
    void blockedCommitBacksOffThenGivesUp()
    {
        auto list = makeList({ path("a") });
        auto* task = newTask("Pack");
        task->outcome = InstanceStagingFakeCreationTask::Outcome::SucceedWithoutFolder;
        std::unique_ptr<Task> staging(list->wrapInstanceTask(task));
        runToEnd(staging.get());
        QCOMPARE(staging->failReason(),
                 QString("Failed to commit instance, even after multiple retries. It is being blocked by something."));
        QVERIFY(!QFileInfo::exists(path("a/Pack")));
    }

    // The folder is written again from a zero timer, which fires once control is back in the event
    // loop, so a later try finds it. The lambda copies the path when the child succeeds and does
    // not need the task when the timer fires.
    void blockedCommitSucceedsOnRetry()
    {
        auto list = makeList({ path("a") });
        auto* task = newTask("Pack");
        task->outcome = InstanceStagingFakeCreationTask::Outcome::SucceedWithoutFolder;
        std::unique_ptr<Task> staging(list->wrapInstanceTask(task));
        // The blocker goes away after the first try.
        connect(task, &Task::succeeded, this,
                [task] { QTimer::singleShot(0, [dir = task->stagingPath()] { writeFile(dir + "/instance.cfg", "name=Late\n"); }); });
        runToEnd(staging.get());
        QVERIFY2(staging->wasSuccessful(), qPrintable(staging->failReason()));
        // The folder is named after the task, not after the "Late" that stands in its
        // instance.cfg.
        QVERIFY(QFileInfo::exists(path("a/Pack/instance.cfg")));
    }

    // In the first row the child's own text becomes the failure reason. In the second the child
    // succeeds, but the policy's text refuses the instance, and that text is passed on unchanged.
    void childEndsRemoveTheStagingFolder_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("validator");
        QTest::addColumn<QString>("reason");
        QTest::newRow("child fails") << int(InstanceStagingFakeCreationTask::Outcome::Fail) << "" << "child broke";
        QTest::newRow("pin refused") << int(InstanceStagingFakeCreationTask::Outcome::Succeed) << "Minecraft must be exactly 1.21.11."
                                     << "Minecraft must be exactly 1.21.11.";
    }

    void childEndsRemoveTheStagingFolder()
    {
        QFETCH(int, outcome);
        QFETCH(QString, validator);
        QFETCH(QString, reason);
        // The text is captured by value, because the policy keeps the lambda after this function
        // has returned.
        m_policy.validator = [validator](const QString&) { return validator; };
        auto list = makeList({ path("a") });
        auto* task = newTask("Pack");
        task->outcome = static_cast<InstanceStagingFakeCreationTask::Outcome>(outcome);
        std::unique_ptr<Task> staging(list->wrapInstanceTask(task));
        runToEnd(staging.get());
        QCOMPARE(staging->failReason(), reason);
        // Removal of the staging folder belongs to the failure: it must be over when the task
        // reports its end.
        QVERIFY(!QFileInfo::exists(task->stagedSeen));
        QVERIFY(!QFileInfo::exists(path("a/Pack")));
    }

    // The child waits, so there is something to abort. abort() returning true means the request
    // was accepted; the aborted signal follows later.
    void abortReachesTheChild()
    {
        auto list = makeList({ path("a") });
        auto* task = newTask("Pack");
        task->outcome = InstanceStagingFakeCreationTask::Outcome::Wait;
        task->setAbortable(true);
        std::unique_ptr<Task> staging(list->wrapInstanceTask(task));
        QSignalSpy aborted(staging.get(), &Task::aborted);
        staging->start();
        QVERIFY(staging->canAbort());
        QVERIFY(staging->abort());
        // The staging folder is deleted on a worker; the task ends once it is gone.
        QTRY_COMPARE(aborted.size(), 1);
        QVERIFY(!QFileInfo::exists(task->stagedSeen));
    }

    // The task asks for the name "Pack" and the group "Ignored", but it replaces "Existing". So
    // the files go into a/Existing, files the new version lacks stay there, the group remains
    // "Kept", and no second folder appears.
    void overrideKeepsNameGroupAndRoot()
    {
        makeInstance(path("a"), "Existing", "Existing");
        writeFile(path("a/Existing/old-file"), "old");
        auto list = makeList({ path("a") });
        list->setInstanceGroup("Existing", "Kept");
        auto* task = newTask("Pack", "Ignored");
        task->setOverride(true, "Existing");
        std::unique_ptr<Task> staging(list->wrapInstanceTask(task));
        runToEnd(staging.get());
        QVERIFY(staging->wasSuccessful());
        QCOMPARE(readFile(path("a/Existing/new-file")), QByteArray("new"));
        QCOMPARE(readFile(path("a/Existing/old-file")), QByteArray("old"));
        QCOMPARE(list->getInstanceGroup("Existing"), QString("Kept"));
        // An override copies out of the staging folder, which therefore is still there when the
        // task ends. A new instance leaves nothing in .tmp.
        QVERIFY(QFileInfo::exists(task->stagedSeen));
        QVERIFY(!QFileInfo::exists(path("a/Pack")));
    }

    // An update's files are laid over the installed folder by a worker: the
    // thread that runs the task has nothing copied yet when the child ends.
    void overrideCopiedOnWorker()
    {
        makeInstance(path("a"), "Existing", "Existing");
        auto list = makeList({ path("a") });
        auto* task = newTask("Pack");
        task->setOverride(true, "Existing");
        std::unique_ptr<Task> staging(list->wrapInstanceTask(task));
        QSignalSpy finished(staging.get(), &Task::finished);
        {
            HeldWorkers held;
            staging->start();
            // Lets events already posted run, so that an early copy on this thread would show up
            // in the next check.
            QCoreApplication::processEvents();
            QVERIFY(!QFileInfo::exists(path("a/Existing/new-file")));
            QVERIFY(staging->isRunning());
        }
        QVERIFY(finished.wait(20000) || finished.count() == 1);
        QVERIFY2(staging->wasSuccessful(), qPrintable(staging->failReason()));
        QCOMPARE(readFile(path("a/Existing/new-file")), QByteArray("new"));
    }

    // The two files looked for are the ones the child stages. Joined with an empty id, the root's
    // path would be the root itself, and they would land beside the player's instances, so the
    // task has to fail instead.
    void emptyDestinationNeverTheRoot()
    {
        makeInstance(path("a"), "Existing", "Existing");
        auto list = makeList({ path("a") });
        auto* task = newTask("Pack");
        task->setOverride(true);  // no id: the destination would be the root
        std::unique_ptr<Task> staging(list->wrapInstanceTask(task));
        runToEnd(staging.get());
        QVERIFY(!staging->wasSuccessful());
        QVERIFY(!QFileInfo::exists(path("a/new-file")));
        QVERIFY(!QFileInfo::exists(path("a/instance.cfg")));
    }

    // A custom name wins over pack and version in both forms. Otherwise "Pack" with version "1.2"
    // gives name() as "Pack 1.2", while modifiedName() leaves the version out.
    void names_data()
    {
        QTest::addColumn<QString>("pack");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("custom");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("modified");
        QTest::newRow("custom") << "Pack" << "1.2" << "Mine" << "Mine" << "Mine";
        QTest::newRow("with version") << "Pack" << "1.2" << "" << "Pack 1.2" << "Pack";
        QTest::newRow("no version") << "Pack" << "" << "" << "Pack" << "Pack";
        // A pack file's name, or its index, may hold line feeds and other
        // controls: none reaches the instance's name.
        QTest::newRow("controls in the pack name") << "My\nPack\t\u0007" << "1.2\r" << "" << "My Pack 1.2" << "My Pack";
        // The line feed and the Unicode line separator each turn into a space, and the line feed
        // at the end is dropped: "new line pack". Custom names are cleaned like pack names.
        QTest::newRow("controls in the name taken from a file") << "Pack" << "" << "new\nline\u2028pack\n" << "new line pack"
                                                                 << "new line pack";
    }

    void names()
    {
        QFETCH(QString, pack);
        QFETCH(QString, version);
        QFETCH(QString, custom);
        QFETCH(QString, name);
        QFETCH(QString, modified);
        InstanceName instanceName;
        instanceName.setPackName(pack, version);
        instanceName.setCustomName(custom);
        QCOMPARE(instanceName.name(), name);
        QCOMPARE(instanceName.modifiedName(), modified);
        InstanceName copy;
        copy.copyNameFrom(instanceName);
        QCOMPARE(copy.modifiedName(), modified);
        // The copy carries the version along, without the white space around it: "1.2\r" is read
        // back as "1.2".
        QCOMPARE(copy.packVersion(), version.trimmed());
    }

    // Turning the override on again without naming an id must not clear the id given before.
    void overrideIdIsKept()
    {
        InstanceStagingFakeCreationTask task;
        task.setOverride(true, "abc");
        task.setOverride(true);
        QCOMPARE(task.overriddenInstanceId(), QString("abc"));
    }

    // With variant set, the partner of a file is scheduled too, after the file itself: ".disabled"
    // is added to a.jar or taken off a.jar.disabled. "mods/../../x" resolves to a place above the
    // instance folder, so nothing is scheduled. "Saves" and "savesx" are not the saves folder, so
    // they are listed at once, without the question.
    void scheduleFileRemoval_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("variant");
        QTest::addColumn<QStringList>("scheduled");
        QTest::newRow("plain") << "mods/a.jar" << false << QStringList{ "mods/a.jar" };
        QTest::newRow("with disabled") << "mods/a.jar" << true << QStringList{ "mods/a.jar", "mods/a.jar.disabled" };
        QTest::newRow("disabled back") << "mods/a.jar.disabled" << true << QStringList{ "mods/a.jar.disabled", "mods/a.jar" };
        QTest::newRow("empty") << "" << true << QStringList{};
        QTest::newRow("leaves folder") << "../other/config.txt" << true << QStringList{};
        QTest::newRow("leaves deeper") << "mods/../../x" << false << QStringList{};
        QTest::newRow("capital Saves") << "Saves/w" << false << QStringList{ "Saves/w" };
        QTest::newRow("savesx") << "savesx/w" << false << QStringList{ "savesx/w" };
    }

    void scheduleFileRemoval()
    {
        QFETCH(QString, relative);
        QFETCH(bool, variant);
        QFETCH(QStringList, scheduled);
        InstanceStagingFakeCreationTask task;
        // The folder is not created: scheduling works on paths and does not need the files to
        // exist.
        const QString folder = path("inst");
        task.scheduleFileRemoval(folder, relative, variant);
        QStringList expected;
        for (const auto& file : scheduled)
            expected << QDir(folder + "/" + file).absolutePath();
        QCOMPARE(task.filesToRemove(), expected);
    }

    // The expected paths are in sorted order, as the test sorts what it gets. In the last row the
    // preset answer is Cancel, yet the task goes on, since without save files there is no question
    // to cancel.
    void saveRemovalIsAskedOnce_data()
    {
        QTest::addColumn<bool>("withSaves");
        QTest::addColumn<SaveRemovalAnswer>("answer");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("remove") << true << SaveRemovalAnswer::Remove << QStringList{ "mods/c", "saves/a", "saves/b" } << true;
        QTest::newRow("keep") << true << SaveRemovalAnswer::Keep << QStringList{ "mods/c" } << true;
        QTest::newRow("window closed") << true << SaveRemovalAnswer::Cancel << QStringList{ "mods/c" } << false;
        QTest::newRow("no saves") << false << SaveRemovalAnswer::Cancel << QStringList{ "mods/c" } << true;
    }

    void saveRemovalIsAskedOnce()
    {
        QFETCH(bool, withSaves);
        QFETCH(SaveRemovalAnswer, answer);
        QFETCH(QStringList, removed);
        QFETCH(bool, goesOn);
        RecordingPrompts prompts;
        prompts.saveAnswer = answer;
        // Declared before the task, so that the task is destroyed while the prompts are still in
        // place.
        InstancePrompts::Scoped scoped(&prompts);
        InstanceStagingFakeCreationTask task;
        // The task must be running, or the Cancel row would have nothing to abort.
        task.outcome = InstanceStagingFakeCreationTask::Outcome::Wait;
        // Set by hand, because no wrapper gives this task a staging folder.
        task.setStagingPath(path("staging"));
        QSignalSpy aborted(&task, &Task::aborted);
        task.start();
        if (withSaves) {
            task.scheduleFileRemoval(path("inst"), "saves/a", false);
            task.scheduleFileRemoval(path("inst"), "saves/b", false);
        }
        task.scheduleFileRemoval(path("inst"), "mods/c", false);
        // Scheduling save files does not ask by itself; the question waits for
        // confirmSaveRemoval(), so two saves lead to one question.
        QCOMPARE(prompts.saveQuestions, 0);
        QCOMPARE(task.saveRemovalAnswer(), SaveRemovalAnswer::NotAsked);
        bool wentOn = false;
        task.confirmSaveRemoval(nullptr, [&] { wentOn = true; });
        QCOMPARE(prompts.saveQuestions, withSaves ? 1 : 0);
        QCOMPARE(wentOn, goesOn);
        QCOMPARE(aborted.size(), goesOn ? 0 : 1);
        QStringList expected;
        for (const QString& file : removed)
            expected << QDir(path("inst/" + file)).absolutePath();
        QStringList scheduled = task.filesToRemove();
        scheduled.sort();
        QCOMPARE(scheduled, expected);
        // Closing the window counts as no answer: the task is aborted and saveRemovalAnswer()
        // stays at NotAsked, as it does when there were no saves.
        const bool answered = withSaves && goesOn;
        QCOMPARE(task.saveRemovalAnswer(), answered ? answer : SaveRemovalAnswer::NotAsked);

        // Later save files follow the answer given, without a second question.
        if (answered) {
            task.scheduleFileRemoval(path("inst"), "saves/d", false);
            bool again = false;
            task.confirmSaveRemoval(nullptr, [&] { again = true; });
            QVERIFY(again);
            QCOMPARE(prompts.saveQuestions, 1);
            QCOMPARE(task.filesToRemove().contains(QDir(path("inst/saves/d")).absolutePath()),
                     answer == SaveRemovalAnswer::Remove);
        }
        // The Cancel row has already aborted the task. In the other rows it still waits and is
        // ended here.
        if (task.isRunning())
            QVERIFY(task.abort());
    }

    // The last column counts the error prompts that are expected.
    void downloadAfterCreation_data()
    {
        QTest::addColumn<bool>("download");
        QTest::addColumn<bool>("withUpdates");
        QTest::addColumn<int>("errors");
        QTest::newRow("setting off") << false << true << 0;
        QTest::newRow("nothing to update") << true << false << 0;
        QTest::newRow("update fails") << true << true << 1;
    }

    void downloadAfterCreation()
    {
        QFETCH(bool, download);
        QFETCH(bool, withUpdates);
        QFETCH(int, errors);
        // Set before the task runs, which reaches these settings through the installed services.
        m_global->set("DownloadGameFilesDuringInstanceCreation", download);
        RecordingPrompts prompts;
        InstancePrompts::install(&prompts);
        makeInstance(path("a"), "inst", "Inst");
        std::unique_ptr<BaseInstance> instance;
        auto settings = std::make_shared<INISettingsObject>(path("a/inst/instance.cfg"));
        if (withUpdates)
            instance = std::make_unique<UpdatingInstance>(m_global.get(), settings, path("a/inst"));
        else
            instance = std::make_unique<ListedInstance>(m_global.get(), settings, path("a/inst"));

        // Replaces the file writing of the fake task with the download step alone. The target is
        // not owned; the instance is declared earlier and so outlives the task.
        struct Creation : InstanceStagingFakeCreationTask {
            BaseInstance* target = nullptr;
            void executeTask() override { downloadGameFiles(target); }
        } task;
        task.target = instance.get();
        QSignalSpy abortText(&task, &Task::abortButtonTextChanged);
        runToEnd(&task);
        // Taken out before the checks, because a failing check returns from the function and would
        // leave a pointer to the local prompts installed.
        InstancePrompts::install(nullptr);
        // A failed update is told through the prompt and does not fail the creation, as the
        // instance itself exists.
        QVERIFY(task.wasSuccessful());
        QCOMPARE(prompts.errors.size(), errors);
        // The abort button's text changes whenever the setting is on, even if the instance has no
        // updates, and stays as it was when the setting is off.
        QCOMPARE(abortText.isEmpty(), !download);
        if (errors)
            QCOMPARE(prompts.errors.first(), QString("no network"));
    }
};

// Runs with a QCoreApplication, so no test may create widgets. The moc output is included below
// because the Q_OBJECT classes are defined in this source.
QTEST_GUILESS_MAIN(InstanceStagingTest)
#include "InstanceStagingTest.moc"
