/*
 * Drives NewInstanceFlow from start() to the end of a creation, with settings, icons and an
 * instance list built anew in a temporary folder for each test. OfferPageMaker puts OfferPage into
 * the dialog, and that page hands over a FlowCreationTask whose ending the test picks. A test then
 * accepts, rejects or destroys the dialog's window and looks at four traces: the instance list,
 * the ids sent to the select callback, the stored last choices and the message boxes. Start of the
 * task and deletion of windows come from the event loop, so those steps are waited for with QTRY
 * macros.
 */
#include "InstalledUiServices.h"
#include "ui/dialogs/NewInstanceFlow.h"

#include "game/GameFixtures.h"
#include "instances/IconList.h"
#include "instances/InstanceList.h"
#include "instances/InstanceTask.h"
#include "support/NewInstanceSettings.h"
#include "support/TestFiles.h"
#include "support/TestServices.h"
#include "support/TestStagingPolicy.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/dialogs/NewInstancePageMakers.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/pages/BasePage.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace newinstanceflowtest {

// Wait gives no ending of its own: such a task runs until abort() or end() is called on it.
enum class Outcome { Succeed, Warn, Fail, Wait };

// Writes a small instance into its staging folder, then ends as told; a
// waiting one ends when aborted.
class FlowCreationTask : public InstanceTask {
public:
    explicit FlowCreationTask(Outcome outcome) : m_outcome(outcome) {}
    bool canAbort() const override { return true; }
    bool abort() override
    {
        // Nothing staged is removed here; abortEndsWithoutAWord waits for the staging folder to be
        // emptied by others.
        emitAborted();
        return true;
    }
    // Ends a waiting creation.
    void end(Outcome outcome)
    {
        // Only Fail fails here; each other value succeeds. warnings() looks at the outcome given
        // at construction, so end(Outcome::Warn) on a waiting task adds no warnings.
        if (outcome == Outcome::Fail)
            emitFailed("The mirror went away");
        else
            emitSucceeded();
    }
    // The markup in the first text shows whether a box treats it as plain text or renders it.
    QStringList warnings() const override
    {
        return m_outcome == Outcome::Warn ? QStringList{ "Skipped <b>optional</b> file", "Slow mirror" } : QStringList{};
    }

protected:
    void executeTask() override
    {
        // Written before the outcome is looked at, so failing and waiting tasks leave something
        // staged too. Without it the checks for an empty staging folder would prove little.
        TestFiles::write(stagingPath() + "/instance.cfg", "name=" + name().toUtf8() + "\n");
        switch (m_outcome) {
            case Outcome::Succeed:
            case Outcome::Warn:
                emitSucceeded();
                break;
            case Outcome::Fail:
                emitFailed("The pack's <b>index</b> is broken");
                break;
            case Outcome::Wait:
                // No end signal is sent, so the task still counts as running after this method
                // returns.
                setAbortable(true);
                break;
        }
    }

private:
    Outcome m_outcome;
};

// The one source page: offers a creation task when the test says so.
class OfferPage : public QWidget, public BasePage {
    Q_OBJECT
public:
    explicit OfferPage(NewInstanceDialog* dialog) : m_dialog(dialog) {}
    QString id() const override { return QStringLiteral("vanilla"); }
    QString displayName() const override { return QStringLiteral("Custom"); }
    QIcon icon() const override { return {}; }
    // The dialog is given the task; the returned pointer is only for watching and ending it, and a
    // test that outlives the dialog keeps it in a QPointer. "Offered" is the name the created
    // instance is later expected to have.
    FlowCreationTask* offer(Outcome outcome)
    {
        auto* task = new FlowCreationTask(outcome);
        m_dialog->setCreationTask("Offered", task);
        return task;
    }

private:
    NewInstanceDialog* m_dialog;
};

struct OfferPageMaker : NewInstancePageMakers {
    QList<NewInstancePageMaker> makers() const override
    {
        // The page is made without a parent. The tests reach it through dialog->findChild, so it
        // has to end up among the dialog's descendants.
        return { { "vanilla", [](NewInstanceDialog* dialog) -> BasePage* { return new OfferPage(dialog); } } };
    }
};

// Visible ones only: a window that was closed but still awaits its deferred deletion remains a
// child and would be counted otherwise.
template <class T>
QList<T*> openChildren(QWidget& parent)
{
    QList<T*> open;
    for (T* child : parent.findChildren<T*>())
        if (child->isVisible())
            open << child;
    return open;
}

}  // namespace newinstanceflowtest

using namespace newinstanceflowtest;

// Lets Outcome be a column of test data. The macro specializes a Qt template, so it has to stand
// at global scope, outside the namespace above.
Q_DECLARE_METATYPE(Outcome)

// The new-instance flow through its owner, with the program's own dialog, the
// instance list's staging and a small creation task in place of a real one.
class NewInstanceFlowTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<IconList> m_icons;
    std::unique_ptr<InstanceList> m_list;
    TestServices m_services;
    TestStagingPolicy m_policy;
    OfferPageMaker m_makers;
    // Optional, because one test object serves all tests: init() fills these three scopes and
    // cleanup() empties them again.
    std::optional<InstanceServices::Scoped> m_installed;
    std::optional<StagingPolicy::Scoped> m_policyInstalled;
    std::optional<NewInstancePageMakers::Scoped> m_makersInstalled;
    // Each id the flow asked to select, in order, so a repeated or missing selection shows as well
    // as a wrong one.
    QStringList m_selected;

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    // The flow gets a bare pointer to the list and a callback holding this. It must be gone before
    // cleanup() resets the list, which a local variable in each test ensures.
    std::unique_ptr<NewInstanceFlow> makeFlow()
    {
        return std::make_unique<NewInstanceFlow>(NewInstanceFlow::Services{
            .ui = [] { return installedUiServices(); },
            .instances = m_list.get(),
            .select = [this](const QString& id) { m_selected << id; },
        });
    }

    // The dialog the flow opened over parent: open, and the call has returned.
    static NewInstanceDialog* openDialog(QWidget& parent)
    {
        const QList<NewInstanceDialog*> open = openChildren<NewInstanceDialog>(parent);
        // Null for two or more dialogs as well as for none, so the callers' QVERIFY also catches a
        // dialog opened twice.
        return open.size() == 1 ? open.first() : nullptr;
    }

    // Goes through the widgets as a user would: the group is typed, so it need not exist in the
    // combo box. Callers look for the ProgressDialog right after this returns, without waiting, so
    // accepting has to open it within the click.
    static void create(NewInstanceDialog* dialog, Outcome outcome, const QString& group)
    {
        dialog->findChild<OfferPage*>()->offer(outcome);
        dialog->findChild<QComboBox*>("groupBox")->lineEdit()->setText(group);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }

private slots:
    // Qt Test runs this before each test function and before each data row, so rows don't see each
    // other's instances or settings.
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Has to come before the list is made: canonicalPath() gives an empty string for a folder
        // that doesn't exist.
        QDir().mkpath(path("instances"));
        m_global = game_fixtures::makeGlobalSettings(path("global.cfg"));
        registerNewInstanceSettings(*m_global, path("instances"));
        m_icons = std::make_unique<IconList>(QStringList{}, path("icons"));
        m_services.global = m_global.get();
        m_services.iconList = m_icons.get();
        m_installed.emplace(&m_services);
        m_policyInstalled.emplace(&m_policy);
        m_makersInstalled.emplace(&m_makers);
        // The canonical form has symbolic links resolved. The tests compare the stored folder with
        // the same form, so a temporary folder reached through a link still matches.
        m_list = std::make_unique<InstanceList>(m_global.get(), QStringList{ QDir(path("instances")).canonicalPath() });
        m_list->setGroupFilePathForTests(path("instgroups.json"));
        // The folder is empty at this point, so the counts in the tests are absolute: 1 means the
        // one instance just created.
        m_list->loadList();
        m_selected.clear();
    }
    void cleanup()
    {
        // The list goes first, as it was built on the global settings. The scopes follow in
        // reverse order of their installation, and the icons and settings that m_services points
        // to go last.
        m_list.reset();
        m_makersInstalled.reset();
        m_policyInstalled.reset();
        m_installed.reset();
        m_icons.reset();
        m_global.reset();
        // m_dir lives as long as the test object, so its folder is emptied and made again rather
        // than replaced.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void endsAsTheCreationEnds_data()
    {
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("boxTitle");  // empty: no box
        QTest::addColumn<QString>("boxText");
        QTest::newRow("created") << Outcome::Succeed << true << "" << "";
        // A creation with warnings is still a success: the instance is listed, and the two entries
        // of warnings() appear in one box, joined by a line break.
        QTest::newRow("created with warnings")
            << Outcome::Warn << true << "Warnings" << "Skipped <b>optional</b> file\nSlow mirror";
        QTest::newRow("failed") << Outcome::Fail << false << "Error" << "The pack's <b>index</b> is broken";
    }
    void endsAsTheCreationEnds()
    {
        QFETCH(Outcome, outcome);
        QFETCH(bool, listed);
        QFETCH(QString, boxTitle);
        QFETCH(QString, boxText);
        auto flow = makeFlow();
        // Never shown itself. Dialogs are windows of their own, so they can be visible over a
        // hidden parent and openChildren() finds them.
        QWidget window;

        flow->start(&window, QString(), {}, QString());
        NewInstanceDialog* dialog = openDialog(window);
        QVERIFY(dialog);
        create(dialog, outcome, "Modded");

        // The progress window follows the creation over the window, and goes with its end.
        QPointer<ProgressDialog> progress = window.findChild<ProgressDialog*>();
        QVERIFY(progress);
        // The QPointer turns null when the window is deleted, not when it is merely hidden. The
        // longer timeout leaves room for the whole creation.
        QTRY_VERIFY_WITH_TIMEOUT(!progress, 20000);

        // Checked without a further wait: the list must be up to date by the time the progress
        // window is gone.
        QCOMPARE(m_list->count(), listed ? 1 : 0);
        if (listed) {
            BaseInstance* instance = m_list->at(0);
            QCOMPARE(instance->name(), QString("Offered"));
            QCOMPARE(m_list->getInstanceGroup(instance->id()), QString("Modded"));
            QCOMPARE(m_selected, QStringList{ instance->id() });
        } else {
            QCOMPARE(m_selected, QStringList{});
        }
        // Nothing is left staged, whatever the end.
        QCOMPARE(QDir(path("instances/.tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
        // Outside the branch above, so the row "failed" expects it too: the choices are stored on
        // accepting, however the creation ends.
        QCOMPARE(m_global->get("LastUsedGroupForNewInstance").toString(), QString("Modded"));
        QCOMPARE(m_global->get("LastUsedInstDirForNewInstance").toString(), QDir(path("instances")).canonicalPath());

        // The end is told once, in plain text.
        const QList<QMessageBox*> boxes = openChildren<QMessageBox>(window);
        QCOMPARE(boxes.size(), boxTitle.isEmpty() ? 0 : 1);
        if (!boxTitle.isEmpty()) {
            QCOMPARE(boxes[0]->windowTitle(), boxTitle);
            QCOMPARE(boxes[0]->text(), boxText);
            QCOMPARE(boxes[0]->textFormat(), Qt::PlainText);
            QPointer<QMessageBox> box = boxes[0];
            box->done(QMessageBox::Ok);
            QTRY_VERIFY(!box);
        }
        // Catches a second box that appeared while the first was being closed.
        QCOMPARE(openChildren<QMessageBox>(window).size(), 0);
    }

    void abortEndsWithoutAWord()
    {
        auto flow = makeFlow();
        QWidget window;
        flow->start(&window, QString(), {}, QString());
        NewInstanceDialog* dialog = openDialog(window);
        QVERIFY(dialog);
        create(dialog, Outcome::Wait, QString());
        QPointer<ProgressDialog> progress = window.findChild<ProgressDialog*>();
        QVERIFY(progress);
        auto* abort = progress->findChild<QPushButton*>("skipButton");
        QVERIFY(abort);
        QCOMPARE(abort->text(), QString("Abort"));
        // The window starts the creation from the event loop.
        QTRY_VERIFY(progress->currentTask()->isRunning());
        // Leads through the dialog to FlowCreationTask::abort(), which ends the task as aborted
        // rather than failed, so no error box is due.
        abort->click();
        QTRY_VERIFY_WITH_TIMEOUT(!progress, 20000);

        QCOMPARE(m_list->count(), 0);
        QCOMPARE(m_selected, QStringList{});
        QCOMPARE(openChildren<QMessageBox>(window).size(), 0);
        // Waited for, since the staging folder may be cleared only after the progress window has
        // gone.
        QTRY_COMPARE(QDir(path("instances/.tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    }

    void cancelledDialogChangesNothing()
    {
        // A value unlike "Chosen", so the last check can tell an untouched setting from one
        // overwritten by the preselected group.
        m_global->set("LastUsedGroupForNewInstance", "Earlier");
        auto flow = makeFlow();
        QWidget window;
        // A group the command came with is preselected and kept from the pack.
        flow->start(&window, QString(), { { "group", "Chosen" }, { "pack_id", "7" } }, QString());
        NewInstanceDialog* dialog = openDialog(window);
        QVERIFY(dialog);
        QCOMPARE(dialog->instGroup(), QString("Chosen"));
        // A task is ready when the dialog is rejected, so an empty list afterwards shows that
        // rejecting drops it.
        dialog->findChild<OfferPage*>()->offer(Outcome::Succeed);
        QPointer<NewInstanceDialog> gone(dialog);
        dialog->done(QDialog::Rejected);
        QTRY_VERIFY(!gone);

        QVERIFY(!window.findChild<ProgressDialog*>());
        QCOMPARE(m_list->count(), 0);
        QCOMPARE(m_selected, QStringList{});
        QCOMPARE(m_global->get("LastUsedGroupForNewInstance").toString(), QString("Earlier"));
        QCOMPARE(openChildren<QMessageBox>(window).size(), 0);
    }

    void acceptedWithoutATaskKeepsTheChoices()
    {
        auto flow = makeFlow();
        QWidget window;
        flow->start(&window, QString(), {}, QString());
        NewInstanceDialog* dialog = openDialog(window);
        QVERIFY(dialog);
        dialog->findChild<QComboBox*>("groupBox")->lineEdit()->setText("Kept");
        // Ends the dialog directly instead of clicking OK, as no page has offered a task. The
        // settings are read at once, so they must be stored before done() returns.
        dialog->done(QDialog::Accepted);

        QCOMPARE(m_global->get("LastUsedGroupForNewInstance").toString(), QString("Kept"));
        QCOMPARE(m_global->get("LastUsedInstDirForNewInstance").toString(), QDir(path("instances")).canonicalPath());
        QVERIFY(!window.findChild<ProgressDialog*>());
        QCOMPARE(m_list->count(), 0);
        QCOMPARE(openChildren<QMessageBox>(window).size(), 0);
    }

    void lastGroupIsPreselected()
    {
        m_global->set("LastUsedGroupForNewInstance", "Earlier");
        auto flow = makeFlow();
        QWidget window;
        flow->start(&window, QString(), {}, QString());
        NewInstanceDialog* dialog = openDialog(window);
        QVERIFY(dialog);
        // The map passed to start() names no group here, so the stored one is used; compare
        // cancelledDialogChangesNothing, where the map wins over it.
        QCOMPARE(dialog->instGroup(), QString("Earlier"));
        dialog->done(QDialog::Rejected);
    }

    void windowGoneWhileAskingDropsTheCreation()
    {
        auto flow = makeFlow();
        auto window = std::make_unique<QWidget>();
        flow->start(window.get(), QString(), {}, QString());
        NewInstanceDialog* dialog = openDialog(*window);
        QVERIFY(dialog);
        dialog->findChild<OfferPage*>()->offer(Outcome::Succeed);
        // Deletes the open dialog along with its parent, with neither accept nor reject. The flow
        // itself lives on and must cope with that.
        window.reset();
        // Gives queued calls a chance to run, so a creation started late by mistake would show in
        // the checks.
        QCoreApplication::processEvents();
        QCOMPARE(m_list->count(), 0);
        QCOMPARE(m_selected, QStringList{});
    }

    void windowGoneWhileCreatingStillEnds_data()
    {
        QTest::addColumn<Outcome>("end");
        QTest::addColumn<bool>("listed");
        QTest::newRow("created") << Outcome::Succeed << true;
        QTest::newRow("failed") << Outcome::Fail << false;
    }
    void windowGoneWhileCreatingStillEnds()
    {
        QFETCH(Outcome, end);
        QFETCH(bool, listed);
        auto flow = makeFlow();
        auto window = std::make_unique<QWidget>();
        flow->start(window.get(), QString(), {}, QString());
        NewInstanceDialog* dialog = openDialog(*window);
        QVERIFY(dialog);
        // create() is not used because the task is needed later, when the dialog that led to it is
        // gone.
        QPointer<FlowCreationTask> task = dialog->findChild<OfferPage*>()->offer(Outcome::Wait);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        QPointer<ProgressDialog> progress = window->findChild<ProgressDialog*>();
        QVERIFY(progress);
        QTRY_VERIFY(progress->currentTask()->isRunning());

        // The progress window goes with its window; the creation runs on.
        window.reset();
        // No wait: a parent deletes its children within its own destructor.
        QVERIFY(!progress);
        QVERIFY(task);
        task->end(end);
        // The task has no window left to own it, so its deletion shows that the flow still cleans
        // up after the end.
        QTRY_VERIFY(!task);
        QCOMPARE(m_list->count(), listed ? 1 : 0);
        QCOMPARE(m_selected.size(), listed ? 1 : 0);
        // A failure is still told, once, with no window to sit on.
        QList<QMessageBox*> boxes;
        // With the parent gone, openChildren() has nothing to search, so the application's
        // top-level windows are gone through instead.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
                boxes << box;
        QCOMPARE(boxes.size(), listed ? 0 : 1);
        for (QMessageBox* box : boxes) {
            QCOMPARE(box->text(), QString("The mirror went away"));
            box->done(QMessageBox::Ok);
        }
    }

    void creationsRunSideBySide()
    {
        // One flow serves both windows, so state kept for one creation must not leak into the
        // other.
        auto flow = makeFlow();
        QWidget first;
        QWidget second;
        flow->start(&first, QString(), {}, QString());
        flow->start(&second, QString(), {}, QString());
        NewInstanceDialog* one = openDialog(first);
        NewInstanceDialog* two = openDialog(second);
        QVERIFY(one && two);
        create(one, Outcome::Wait, QString());
        // The first creation never ends by itself. Were creations queued, this one would not get
        // its turn and the count below would stay 0 until the timeout.
        create(two, Outcome::Succeed, QString());
        QTRY_COMPARE_WITH_TIMEOUT(m_list->count(), 1, 20000);
        // Selected once its creation has ended, after the group file is saved.
        QTRY_COMPARE(m_selected.size(), 1);

        // The first still runs, its window still open.
        QPointer<ProgressDialog> progress = first.findChild<ProgressDialog*>();
        QVERIFY(progress);
        QVERIFY(progress->currentTask()->isRunning());
        progress->currentTask()->abort();
        QTRY_VERIFY_WITH_TIMEOUT(!progress, 20000);
        // Still 1: the aborted creation added nothing and did not disturb the finished one.
        QCOMPARE(m_list->count(), 1);
    }
};

// The .moc include below is needed because classes with Q_OBJECT are defined in this .cpp file.
QTEST_MAIN(NewInstanceFlowTest)
#include "NewInstanceFlowTest.moc"
