/*
 * Exercises the launch dialogs and the prompts that open them, reading child widgets by object
 * name and collecting callback answers in lists. Some tests build a dialog directly; the others
 * call LaunchControllerPrompts inside spinsEventLoop(), which must report that no nested loop ran,
 * then find the opened window through m_dialogs, act on it and compare the answers. The progress
 * tests pair ManualTask, which keeps running until it is finished or aborted, with runProgress(),
 * which waits for the window to report its end and be destroyed. m_dialogs has to exist before a
 * prompt is asked, so init() creates it ahead of the test body.
 */
#include "InstalledUiServices.h"
#include "tasks/Task.h"
#include "auth/AccountList.h"
#include "auth/MinecraftAccount.h"
#include "game/controller/LaunchServices.h"
#include "ui/dialogs/ChooseOfflineNameDialog.h"
#include "ui/dialogs/LaunchControllerPrompts.h"
#include "ui/dialogs/ProfileSelectDialog.h"
#include "ui/dialogs/ProgressDialog.h"

#include "DialogAnswers.h"
#include "NestedLoop.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace launchdialogstest {

// Compares the whole label, mnemonic ampersand included: "&Launch" finds a button that "Launch"
// would miss. With no match the result is null.
QPushButton* launchDialogsButtonWithText(QWidget* box, const QString& text)
{
    for (auto* button : box->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// A task whose end the test decides: executeTask() sets a status and returns without reporting a
// result, so the task stays running until finishOk() or an abort.
class ManualTask : public Task {
public:
    // Read by canAbort(), so changing it changes the answer at once, even while the task runs.
    bool abortable = true;
    bool canAbort() const override { return abortable; }
    void finishOk() { emitSucceeded(); }

protected:
    void executeTask() override { setStatus("working on it"); }
};

// Hands out a borrowed pointer. The test owns the account list and has to keep it alive as long as
// these services are in use.
struct Services : LaunchServices {
    AccountList* list = nullptr;
    AccountList* accounts() override { return list; }
};

// Runs a progress window (a new one unless given) on the task without
// waiting and waits for its end: whether the task succeeded, nothing when the
// window never ended or outlived its end.
std::optional<bool> runProgress(Task* task, ProgressDialog* dialog = nullptr)
{
    // Allocated without a matching delete, because the wait below succeeds only when the window
    // destroys itself. A dialog passed in must therefore be on the heap too.
    if (!dialog)
        dialog = new ProgressDialog;
    QPointer<ProgressDialog> window(dialog);
    // The spy is in place before the task runs, but wait() counts only signals that arrive after
    // it is called. A window that emitted ended inside runTask() would make the wait time out and
    // give nullopt.
    QSignalSpy ended(dialog, &ProgressDialog::ended);
    dialog->runTask(task);
    // Three things must hold: the end arrives in time, it has come exactly once, and the window is
    // then destroyed. Failing one gives nullopt, which a caller can tell apart from a task that
    // ended with false.
    if (!ended.wait() || ended.count() != 1 || !QTest::qWaitFor([&] { return window.isNull(); }))
        return std::nullopt;
    // The first argument of the first emission is the success flag.
    return ended.at(0).at(0).toBool();
}

}  // namespace launchdialogstest

using namespace launchdialogstest;

class LaunchDialogsTest : public QObject {
    Q_OBJECT

    // What the prompts open, seen where they open it.
    std::unique_ptr<DialogAnswers> m_dialogs;

private slots:
    // Qt Test calls init() and cleanup() around each data row as well as each plain test, so a row
    // starts with its own DialogAnswers.
    void init() { m_dialogs = std::make_unique<DialogAnswers>(); }
    void cleanup() { m_dialogs.reset(); }

    // The rows sit on both sides of the length limits: 2 letters refused and 3 accepted, 16
    // accepted and 17 refused. The others show that an underscore and digits pass while a space or
    // a hyphen does not.
    void offlineNameRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("two") << "ab" << false;
        QTest::newRow("three") << "abc" << true;
        QTest::newRow("sixteen") << "abcdefghijklmnop" << true;
        QTest::newRow("seventeen") << "abcdefghijklmnopq" << false;
        QTest::newRow("space") << "my name" << false;
        QTest::newRow("hyphen") << "my-name" << false;
        QTest::newRow("underscore digits") << "Steve_42" << true;
    }
    void offlineNameRule()
    {
        QFETCH(QString, name);
        ChooseOfflineNameDialog dialog("Choose your offline mode player name");
        auto* ok = dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
        QCOMPARE(ok->text(), QString("CONTINUE"));
        // Checked before a name is set, so the enabled rows prove a change of state and not just
        // the initial one.
        QVERIFY(!ok->isEnabled());
        dialog.setUsername(name);
        QTEST(ok->isEnabled(), "enabled");
        // The name comes back unchanged even when it is refused: the 17-letter row still returns
        // 17 letters. Setting a name does not shorten it, whereas typing does.
        QCOMPARE(dialog.username(), name);
        QCOMPARE(dialog.findChild<QLabel*>("label")->text(), QString("Choose your offline mode player name"));
    }

    void offlineNameTypingStopsAtSixteen()
    {
        ChooseOfflineNameDialog dialog("m");
        auto* field = dialog.findChild<QLineEdit*>("usernameTextBox");
        // Nineteen keys are sent, a to s. The last three, q, r and s, are dropped, and the 16
        // letters left form a name that enables the button.
        QTest::keyClicks(field, "abcdefghijklmnopqrs");
        QCOMPARE(dialog.username(), QString("abcdefghijklmnop"));
        QVERIFY(dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->isEnabled());
    }

    // No task and a task that has already succeeded both count as success. The window must still
    // report its end after runTask() returns, or runProgress() would give nullopt.
    void progressNullAndFinished()
    {
        QCOMPARE(runProgress(nullptr), std::optional<bool>(true));
        ManualTask done;
        done.start();
        done.finishOk();
        QCOMPARE(runProgress(&done), std::optional<bool>(true));
    }

    void progressRunsTask()
    {
        // On the heap because the window deletes itself at its end; the reference must not be used
        // after runProgress() returns.
        ProgressDialog& dialog = *new ProgressDialog;
        dialog.setSkipButton(true, "Abort");
        ManualTask task;
        QString status, skip;
        // Connected before runProgress() starts the task. The zero timer puts the reading off to a
        // later turn, when start() has returned and the status set by executeTask() can be seen in
        // the label. The captured locals stay valid since runProgress() blocks this function
        // meanwhile.
        connect(&task, &Task::started, &task, [&] {
            QTimer::singleShot(0, &task, [&] {
                status = dialog.findChild<QLabel*>("globalStatusLabel")->text();
                skip = dialog.findChild<QPushButton*>("skipButton")->text();
                task.finishOk();
            });
        });
        QCOMPARE(runProgress(&task, &dialog), std::optional<bool>(true));
        QCOMPARE(status, QString("working on it"));
        QCOMPARE(skip, QString("Abort"));
    }

    void progressSkipAborts()
    {
        ProgressDialog& dialog = *new ProgressDialog;
        dialog.setSkipButton(true, "Abort");
        ManualTask task;
        task.setAbortable(true);
        connect(&task, &Task::started, &task, [&] {
            // The click also waits for a later turn, so the abort reaches a task that is already
            // running and not one still inside start().
            QTimer::singleShot(0, &task, [&] { dialog.findChild<QPushButton*>("skipButton")->click(); });
        });
        // Expects false and not nullopt: the window did end properly, and it reports that the task
        // was aborted.
        QCOMPARE(runProgress(&task, &dialog), std::optional<bool>(false));
        QVERIFY(task.isFinished());
        QVERIFY(!task.wasSuccessful());
    }

    void profileSelect()
    {
        AccountList accounts;
        accounts.addAccount(MinecraftAccount::createOffline("First"));
        accounts.addAccount(MinecraftAccount::createOffline("Second"));
        // Makes the second account the default, so the expected current row 1 cannot be confused
        // with a list that simply starts at its first row.
        accounts.setDefaultAccount(accounts.at(1));
        Services services;
        services.list = &accounts;
        // Has to be installed before installedUiServices() is read for the dialog below. Declared
        // after the services, it is also destroyed before them.
        LaunchServices::Scoped guard(&services);
        ProfileSelectDialog dialog(ProfileSelectDialog::Services{ installedUiServices().launch }, "Which account would you like to use?", ProfileSelectDialog::GlobalDefaultCheckbox);
        auto* list = dialog.findChild<QListView*>("listView");
        QCOMPARE(list->model()->rowCount(), 2);
        QCOMPARE(list->currentIndex().row(), 1);
        // The dialog is never shown, so isVisible() would be false for both check boxes.
        // isHidden() still tells which one was hidden explicitly.
        QVERIFY(!dialog.findChild<QCheckBox*>("globalDefaultCheck")->isHidden());
        QVERIFY(dialog.findChild<QCheckBox*>("instDefaultCheck")->isHidden());
        list->setCurrentIndex(list->model()->index(0, 0));
        dialog.findChild<QCheckBox*>("globalDefaultCheck")->setChecked(true);
        // Emitting the button box's signal takes the accept path without a click. The selection
        // and the check box have to be set beforehand, as they are what the dialog is then asked
        // for.
        emit dialog.findChild<QDialogButtonBox*>("buttonBox")->accepted();
        QCOMPARE(dialog.selectedAccount(), accounts.at(0));
        QVERIFY(dialog.useAsGlobalDefault());
    }

    void noAccountsBox_data()
    {
        QTest::addColumn<QString>("click");
        QTest::addColumn<int>("answer");
        // The enum is stored as int, so the column needs no metatype of its own; the callback
        // converts its answer in the same way.
        QTest::newRow("yes") << "&Yes" << int(LaunchPrompts::NoAccountsAnswer::Yes);
        QTest::newRow("no") << "&No" << int(LaunchPrompts::NoAccountsAnswer::No);
    }
    void noAccountsBox()
    {
        QFETCH(QString, click);
        LaunchControllerPrompts prompts(installedUiServices());
        QObject context;
        QList<int> answers;
        // An exec() in the prompt would spin a nested loop and fail this check. The prompt has to
        // return with the box open and answer later through the callback.
        QVERIFY(!spinsEventLoop([&] {
            prompts.askOpenAccountManager(nullptr, &context,
                                          [&](LaunchPrompts::NoAccountsAnswer answer) { answers << int(answer); });
        }));
        auto* box = openBox();
        QVERIFY(box);
        QVERIFY(answers.isEmpty());
        QCOMPARE(box->windowTitle(), QString("No Accounts"));
        QCOMPARE(box->text(), QString("Add a local profile to play offline, or sign in with Microsoft. Open the account manager now?"));
        // click() runs the connected handlers directly, so the answer must be in the list on the
        // next line, without a turn of the event loop.
        box->button(click == "&Yes" ? QMessageBox::Yes : QMessageBox::No)->click();
        QCOMPARE(answers.size(), 1);
        QTEST(answers.first(), "answer");
    }

    void playDemoBox()
    {
        LaunchControllerPrompts prompts(installedUiServices());
        QObject context;
        QList<bool> answers;
        QVERIFY(!spinsEventLoop([&] {
            prompts.askToPlayDemo(nullptr, "No account was selected for launch.\n\nDo you want to play the demo?", &context,
                                  [&](bool play) { answers << play; });
        }));
        auto* box = openBox();
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QString("Play demo?"));
        // With Cancel as the default button, pressing Enter declines the demo.
        QCOMPARE(box->defaultButton(), launchDialogsButtonWithText(box, "Cancel"));
        launchDialogsButtonWithText(box, "Play Demo")->click();
        QCOMPARE(answers, QList<bool>{ true });
    }

    void playerNameDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("continue") << true;
        QTest::newRow("cancel") << false;
    }
    void playerNameDialog()
    {
        QFETCH(bool, accept);
        LaunchControllerPrompts prompts(installedUiServices());
        QObject context;
        // Holds the name when the dialog is accepted and nullopt when it is cancelled, so a cancel
        // differs from an empty name.
        QList<std::optional<QString>> answers;
        QVERIFY(!spinsEventLoop([&] {
            prompts.askPlayerName(nullptr, "Auth servers offline", "message", "Herobrine", &context,
                                  [&](std::optional<QString> name) { answers << name; });
        }));
        // Looked up by its own type, since openBox() finds message boxes alone.
        auto* dialog = m_dialogs->newest<ChooseOfflineNameDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QString("Auth servers offline"));
        // The button can be clicked at once because the suggested "Herobrine" has 9 letters,
        // within the 3 to 16 the name rule allows. A click on a disabled button would do nothing
        // and leave the answers empty.
        if (accept)
            dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        else
            dialog->reject();
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.first(), accept ? std::optional<QString>("Herobrine") : std::nullopt);
    }

    void profilerWaitingBox()
    {
        LaunchControllerPrompts prompts(installedUiServices());
        QObject context;
        QList<bool> answers;
        QVERIFY(!spinsEventLoop(
            [&] { prompts.waitForProfiler(nullptr, "ready", &context, [&](bool disable) { answers << disable; }); }));
        auto* box = openBox();
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QString("Waiting."));
        QCOMPARE(box->text(), QString("ready"));
        QCOMPARE(box->checkBox()->text(), QString("Disable profiler on next launch"));
        QVERIFY(!box->checkBox()->isChecked());
        // The answer carries the state of this check box and not which button was pressed: ticking
        // it and then launching gives true.
        box->checkBox()->setChecked(true);
        launchDialogsButtonWithText(box, "&Launch")->click();
        QCOMPARE(answers, QList<bool>{ true });
    }

    void killBox()
    {
        LaunchControllerPrompts prompts(installedUiServices());
        QObject context;
        QList<bool> answers;
        QVERIFY(!spinsEventLoop([&] { prompts.confirmKill(nullptr, &context, [&](bool yes) { answers << yes; }); }));
        auto* box = openBox();
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QString("Kill Minecraft?"));
        // Yes is the default here, so the test presses No to get an answer that Enter would not
        // give.
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));
        box->button(QMessageBox::No)->click();
        QCOMPARE(answers, QList<bool>{ false });
    }

    // A heap limit set by hand and a required version each bring up the warning, while a garbage
    // collector flag passes without one.
    void jvmArguments_data()
    {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<bool>("warned");
        QTest::newRow("plain") << "-XX:+UseG1GC" << false;
        QTest::newRow("memory by hand") << "-Xmx4G" << true;
        QTest::newRow("required version") << "-version:17" << true;
    }
    void jvmArguments()
    {
        QFETCH(QString, arguments);
        QFETCH(bool, warned);
        LaunchControllerPrompts prompts(installedUiServices());
        QObject context;
        QList<bool> answers;
        QVERIFY(!spinsEventLoop(
            [&] { prompts.checkJvmArguments(nullptr, arguments, &context, [&](bool accepted) { answers << accepted; }); }));
        auto* box = openBox();
        // Arguments that need no warning open no box, and their answer of true must already be
        // there when checkJvmArguments() returns.
        QCOMPARE(box != nullptr, warned);
        if (!warned) {
            QCOMPARE(answers, QList<bool>{ true });
            return;
        }
        QVERIFY(answers.isEmpty());
        QCOMPARE(box->windowTitle(), QString("JVM arguments warning"));
        // OK acknowledges the warning and does not accept the arguments, so the answer is false.
        box->button(QMessageBox::Ok)->click();
        QCOMPARE(answers, QList<bool>{ false });
    }

    void criticalBoxDoesNotWait()
    {
        LaunchControllerPrompts prompts(installedUiServices());
        QVERIFY(!spinsEventLoop([&] { prompts.showCritical(nullptr, "Error!", "Couldn't load the instance profile."); }));
        auto* box = openBox();
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QString("Error!"));
        QCOMPARE(box->text(), QString("Couldn't load the instance profile."));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        // The guard turns null when the box is destroyed, which lets the test wait for that
        // without touching a dangling pointer.
        QPointer<QMessageBox> guard(box);
        box->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(!guard);
    }

    // The progress window opens without waiting, starts the task in a later
    // turn and closes with the task's end; done comes once, after it.
    void progressOfTaskDoesNotWait()
    {
        LaunchControllerPrompts prompts(installedUiServices());
        ManualTask task;
        QObject context;
        int done = 0;
        QVERIFY(!spinsEventLoop([&] { prompts.runTask(nullptr, &task, "Abort", &context, [&done] { ++done; }); }));
        QPointer<ProgressDialog> dialog = m_dialogs->newest<ProgressDialog>();
        QVERIFY(dialog);
        // Checked before the event loop turns: opening the window must not have started the task
        // yet.
        QVERIFY(!task.isRunning());
        QTRY_VERIFY(task.isRunning());
        QCOMPARE(dialog->findChild<QPushButton*>("skipButton")->text(), QString("Abort"));
        QCOMPARE(done, 0);
        // finishOk() emits synchronously, so done must be 1 on the next line, while the window may
        // take further turns to go away.
        task.finishOk();
        QCOMPARE(done, 1);
        QTRY_VERIFY(!dialog);
        // Repeated after the window is destroyed, to catch a second call made by its destruction.
        QCOMPARE(done, 1);
    }

    // A question whose window goes away is answered as a closed one, in a later
    // turn rather than inside the window's destruction.
    void windowGoneAnswersClosed()
    {
        LaunchControllerPrompts prompts(installedUiServices());
        QObject context;
        auto window = std::make_unique<QWidget>();
        window->show();
        QList<bool> answers;
        prompts.askToPlayDemo(window.get(), "text", &context, [&](bool play) { answers << play; });
        QVERIFY(openBox());
        // The box is a child of the window, so destroying the window destroys the box with it.
        // That is the case this test is about.
        QCOMPARE(openBox()->parentWidget(), window.get());
        window.reset();
        QVERIFY(answers.isEmpty());
        QTRY_COMPARE(answers, QList<bool>{ false });
        // One more turn gives a duplicate answer the chance to show up before the count is
        // checked.
        QCoreApplication::processEvents();
        QCOMPARE(answers.size(), 1);
    }

    // The asker gone first: the box closes and no answer comes.
    void contextGoneClosesUnanswered()
    {
        LaunchControllerPrompts prompts(installedUiServices());
        auto context = std::make_unique<QObject>();
        int answers = 0;
        prompts.confirmKill(nullptr, context.get(), [&](bool) { ++answers; });
        QPointer<QMessageBox> box = openBox();
        QVERIFY(box);
        context.reset();
        QTRY_VERIFY(!box);
        // Lets a late answer arrive, so that a count of zero means none was queued behind the
        // closing box.
        QCoreApplication::processEvents();
        QCOMPARE(answers, 0);
    }

private:
    // The box the prompt opened, while it is open: answered by the test
    // itself before the event loop turns.
    QMessageBox* openBox() const
    {
        // The newest box may already be answered and hidden but not yet deleted. The visibility
        // test makes that count as no open box, the same as when none was created.
        QMessageBox* box = m_dialogs->newest<QMessageBox>();
        return box && box->isVisible() ? box : nullptr;
    }
};

// Provides the main function and the application object that the widgets need. The include after
// it brings in the meta-object code for the class above, which is declared in a source file.
QTEST_MAIN(LaunchDialogsTest)
#include "LaunchDialogsTest.moc"
