#include "core/tasks/Task.h"
#include "game/auth/AccountList.h"
#include "game/auth/MinecraftAccount.h"
#include "game/controller/LaunchServices.h"
#include "ui/dialogs/ChooseOfflineNameDialog.h"
#include "ui/dialogs/LaunchControllerPrompts.h"
#include "ui/dialogs/ProfileSelectDialog.h"
#include "ui/dialogs/ProgressDialog.h"

#include "ModalAnswer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

QPushButton* launchDialogsButtonWithText(QWidget* box, const QString& text)
{
    for (auto* button : box->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

class ManualTask : public Task {
public:
    bool abortable = true;
    bool canAbort() const override { return abortable; }
    void finishOk() { emitSucceeded(); }

protected:
    void executeTask() override { setStatus("working on it"); }
};

struct Services : LaunchServices {
    AccountList* list = nullptr;
    AccountList* accounts() override { return list; }
};

}  // namespace

class LaunchDialogsTest : public QObject {
    Q_OBJECT
private slots:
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
        QVERIFY(!ok->isEnabled());
        dialog.setUsername(name);
        QTEST(ok->isEnabled(), "enabled");
        QCOMPARE(dialog.username(), name);
        QCOMPARE(dialog.findChild<QLabel*>("label")->text(), QString("Choose your offline mode player name"));
    }

    void offlineNameTypingStopsAtSixteen()
    {
        ChooseOfflineNameDialog dialog("m");
        auto* field = dialog.findChild<QLineEdit*>("usernameTextBox");
        QTest::keyClicks(field, "abcdefghijklmnopqrs");
        QCOMPARE(dialog.username(), QString("abcdefghijklmnop"));
        QVERIFY(dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->isEnabled());
    }

    void progressNullAndFinished()
    {
        ProgressDialog dialog;
        QCOMPARE(dialog.runTask(nullptr), int(QDialog::Accepted));
        ManualTask done;
        done.start();
        done.finishOk();
        QCOMPARE(dialog.runTask(&done), int(QDialog::Accepted));
    }

    void progressRunsTask()
    {
        ProgressDialog dialog;
        dialog.setSkipButton(true, "Abort");
        ManualTask task;
        QString status, skip;
        connect(&task, &Task::started, &task, [&] {
            QTimer::singleShot(0, &task, [&] {
                status = dialog.findChild<QLabel*>("globalStatusLabel")->text();
                skip = dialog.findChild<QPushButton*>("skipButton")->text();
                task.finishOk();
            });
        });
        QCOMPARE(dialog.runTask(&task), int(QDialog::Accepted));
        QCOMPARE(status, QString("working on it"));
        QCOMPARE(skip, QString("Abort"));
    }

    void progressSkipAborts()
    {
        ProgressDialog dialog;
        dialog.setSkipButton(true, "Abort");
        ManualTask task;
        task.setAbortable(true);
        connect(&task, &Task::started, &task, [&] {
            QTimer::singleShot(0, &task, [&] { dialog.findChild<QPushButton*>("skipButton")->click(); });
        });
        QCOMPARE(dialog.runTask(&task), int(QDialog::Rejected));
        QVERIFY(task.isFinished());
        QVERIFY(!task.wasSuccessful());
    }

    void profileSelect()
    {
        AccountList accounts;
        accounts.addAccount(MinecraftAccount::createOffline("First"));
        accounts.addAccount(MinecraftAccount::createOffline("Second"));
        accounts.setDefaultAccount(accounts.at(1));
        Services services;
        services.list = &accounts;
        LaunchServices::Scoped guard(&services);
        ProfileSelectDialog dialog("Which account would you like to use?", ProfileSelectDialog::GlobalDefaultCheckbox);
        auto* list = dialog.findChild<QListView*>("listView");
        QCOMPARE(list->model()->rowCount(), 2);
        QCOMPARE(list->currentIndex().row(), 1);
        QVERIFY(!dialog.findChild<QCheckBox*>("globalDefaultCheck")->isHidden());
        QVERIFY(dialog.findChild<QCheckBox*>("instDefaultCheck")->isHidden());
        list->setCurrentIndex(list->model()->index(0, 0));
        dialog.findChild<QCheckBox*>("globalDefaultCheck")->setChecked(true);
        emit dialog.findChild<QDialogButtonBox*>("buttonBox")->accepted();
        QCOMPARE(dialog.selectedAccount(), accounts.at(0));
        QVERIFY(dialog.useAsGlobalDefault());
    }

    void noAccountsBox_data()
    {
        QTest::addColumn<QString>("click");
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << "&Yes" << int(LaunchPrompts::NoAccountsAnswer::Yes);
        QTest::newRow("no") << "&No" << int(LaunchPrompts::NoAccountsAnswer::No);
    }
    void noAccountsBox()
    {
        QFETCH(QString, click);
        LaunchControllerPrompts prompts;
        QString title, text;
        answerNextModal<QWidget>(this, [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            title = box->windowTitle();
            text = box->text();
            box->button(click == "&Yes" ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        QTEST(int(prompts.askOpenAccountManager(nullptr)), "answer");
        QCOMPARE(title, QString("No Accounts"));
        QCOMPARE(text, QString("Add a local profile to play offline, or sign in with Microsoft. Open the account manager now?"));
    }

    void playDemoBox()
    {
        LaunchControllerPrompts prompts;
        QString title;
        bool cancelIsDefault = false;
        answerNextModal<QWidget>(this, [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            title = box->windowTitle();
            cancelIsDefault = box->defaultButton() == launchDialogsButtonWithText(box, "Cancel");
            launchDialogsButtonWithText(box, "Play Demo")->click();
        });
        QVERIFY(prompts.askToPlayDemo(nullptr, "No account was selected for launch.\n\nDo you want to play the demo?"));
        QCOMPARE(title, QString("Play demo?"));
        QVERIFY(cancelIsDefault);
    }

    void playerNameDialog()
    {
        LaunchControllerPrompts prompts;
        QString title;
        answerNextModal<QWidget>(this, [&](QWidget* modal) {
            title = modal->windowTitle();
            modal->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        QCOMPARE(prompts.askPlayerName(nullptr, "Auth servers offline", "message", "Herobrine"), std::optional<QString>("Herobrine"));
        QCOMPARE(title, QString("Auth servers offline"));

        answerNextModal<QWidget>(this, [](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
        QCOMPARE(prompts.askPlayerName(nullptr, "Player name", "message", "Herobrine"), std::nullopt);
    }

    void profilerWaitingBox()
    {
        LaunchControllerPrompts prompts;
        QString title, text;
        answerNextModal<QWidget>(this, [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            title = box->windowTitle();
            text = box->text();
            QCOMPARE(box->checkBox()->text(), QString("Disable profiler on next launch"));
            QVERIFY(!box->checkBox()->isChecked());
            box->checkBox()->setChecked(true);
            launchDialogsButtonWithText(box, "&Launch")->click();
        });
        bool disable = false;
        prompts.waitForProfiler(nullptr, "ready", &disable);
        QVERIFY(disable);
        QCOMPARE(title, QString("Waiting."));
        QCOMPARE(text, QString("ready"));
    }

    void killBox()
    {
        LaunchControllerPrompts prompts;
        QString title;
        answerNextModal<QWidget>(this, [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            title = box->windowTitle();
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));
            box->button(QMessageBox::No)->click();
        });
        QVERIFY(!prompts.confirmKill(nullptr));
        QCOMPARE(title, QString("Kill Minecraft?"));
    }
};

QTEST_MAIN(LaunchDialogsTest)
#include "LaunchDialogsTest.moc"
