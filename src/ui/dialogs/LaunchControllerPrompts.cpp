#include "ui/dialogs/LaunchControllerPrompts.h"

#include "tasks/Task.h"
#include "auth/MinecraftAccount.h"
#include "ui/dialogs/ChooseOfflineNameDialog.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/MSALoginDialog.h"
#include "ui/dialogs/ProfileSelectDialog.h"
#include "ui/dialogs/ProfileSetupDialog.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/dialogs/VerificationDialog.h"
#include "ui/java/JavaCommon.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>

#include <memory>
#include <utility>

namespace {

QWidget* widgetOf(QObject* window)
{
    return qobject_cast<QWidget*>(window);
}

// Opens the dialog by the one seam; without an asking object the dialog
// answers only for itself.
void openGuarded(QDialog* dialog, QObject* context, std::function<void(int)> onFinished, std::function<void()> onGone)
{
    openGuardedDialog(dialog, context ? context : dialog, std::move(onFinished), std::move(onGone));
}

void openYesNo(QMessageBox* box, QObject* context, std::function<void(bool)> answer)
{
    openGuarded(
        box, context, [box, answer](int) { answer(box->clickedButton() == box->button(QMessageBox::Yes)); },
        [answer] { answer(false); });
}

}  // namespace

void LaunchControllerPrompts::checkJvmArguments(QObject* window, const QString& arguments, QObject* context,
                                                std::function<void(bool)> answer)
{
    const QString problem = JavaCommon::jvmArgsProblem(arguments);
    if (problem.isEmpty()) {
        answer(true);
        return;
    }
    QMessageBox* box = makeSelectableMessageBox(widgetOf(window), QObject::tr("JVM arguments warning"), problem,
                                                QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton);
    openGuarded(box, context, [answer](int) { answer(false); }, [answer] { answer(false); });
}

void LaunchControllerPrompts::showCritical(QObject* window, const QString& title, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok, widgetOf(window));
    box->setTextFormat(Qt::PlainText);
    openNotice(box);
}

void LaunchControllerPrompts::askOpenAccountManager(QObject* window, QObject* context,
                                                    std::function<void(NoAccountsAnswer)> answer)
{
    QMessageBox* box = makeSelectableMessageBox(
        widgetOf(window), QObject::tr("No Accounts"),
        QObject::tr("Add a local profile to play offline, or sign in with Microsoft. Open the account manager now?"),
        QMessageBox::Information, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    openGuarded(
        box, context,
        [box, answer](int) {
            const QMessageBox::StandardButton clicked = box->standardButton(box->clickedButton());
            if (clicked == QMessageBox::Yes)
                answer(NoAccountsAnswer::Yes);
            else if (clicked == QMessageBox::No)
                answer(NoAccountsAnswer::No);
            else
                answer(NoAccountsAnswer::Closed);
        },
        [answer] { answer(NoAccountsAnswer::Closed); });
}

void LaunchControllerPrompts::selectAccount(QObject* window, const QString& message, int flags, QObject* context,
                                            std::function<void(MinecraftAccountPtr, bool)> answer)
{
    auto* dialog = new ProfileSelectDialog({ m_ui.launch }, message, flags, widgetOf(window));
    openGuarded(
        dialog, context, [dialog, answer](int) { answer(dialog->selectedAccount(), dialog->useAsGlobalDefault()); },
        [answer] { answer({}, false); });
}

void LaunchControllerPrompts::runTask(QObject* window, Task* task, const QString& skipLabel, QObject* context,
                                      std::function<void()> done)
{
    tellWhenTaskEnds(task, context, std::move(done));
    if (!task || task->isFinished())
        return;
    // The dialog starts the task and goes with its end.
    auto* dialog = new ProgressDialog(widgetOf(window));
    dialog->setDownloadCenter(m_ui.downloadCenter);
    dialog->setSkipButton(true, skipLabel);
    dialog->runTask(task);
}

void LaunchControllerPrompts::setupProfile(QObject* window, MinecraftAccountPtr account, QObject* context,
                                           std::function<void(bool)> answer)
{
    if (!account) {
        answer(false);
        return;
    }
    QPointer<QObject> over(window);
    auto* dialog = new ProfileSetupDialog(account, { m_ui.net }, widgetOf(window));
    openGuarded(
        dialog, context,
        [this, over, account, context, answer](int result) {
            if (result != QDialog::Accepted) {
                answer(false);
                return;
            }
            // The dialog leaves the account as it was: only a refresh reads the new profile into it.
            Task::Ptr refresh = account->refresh();
            if (!refresh) {
                answer(false);
                return;
            }
            tellWhenTaskEnds(refresh.get(), context, [this, over, account, refresh, answer] {
                if (!refresh->wasSuccessful()) {
                    showCritical(over, QObject::tr("Account refresh failed"), refresh->failReason());
                    answer(false);
                    return;
                }
                answer(account->hasProfile());
            });
            if (!refresh->isFinished()) {
                auto* progress = new ProgressDialog(widgetOf(over));
                progress->setDownloadCenter(m_ui.downloadCenter);
                progress->runTask(refresh.get());
            }
        },
        [answer] { answer(false); });
}

void LaunchControllerPrompts::signInNewAccount(QObject* window, QObject* context, std::function<void(MinecraftAccountPtr)> answer)
{
    MSALoginDialog::signInNewAccount({ m_ui.launch, m_ui.auth }, widgetOf(window), context ? context : window,
                                     std::move(answer));
}

void LaunchControllerPrompts::askReauthenticate(QObject* window, const QString& reason, QObject* context,
                                                std::function<void(bool)> answer)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QObject::tr("Account refresh failed"),
                                QObject::tr("%1. Do you want to reauthenticate this account?").arg(reason),
                                QMessageBox::Yes | QMessageBox::No, widgetOf(window));
    // The reason carries the account's name.
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Yes);
    openYesNo(box, context, std::move(answer));
}

void LaunchControllerPrompts::askToPlayDemo(QObject* window, const QString& text, QObject* context,
                                            std::function<void(bool)> answer)
{
    auto* box = new QMessageBox(widgetOf(window));
    box->setWindowTitle(QObject::tr("Play demo?"));
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    QPushButton* demo = box->addButton(QObject::tr("Play Demo"), QMessageBox::YesRole);
    QPushButton* cancel = box->addButton(QObject::tr("Cancel"), QMessageBox::NoRole);
    box->setDefaultButton(cancel);
    openGuarded(
        box, context, [box, demo, answer](int) { answer(box->clickedButton() == demo); }, [answer] { answer(false); });
}

void LaunchControllerPrompts::askPlayerName(QObject* window, const QString& title, const QString& message,
                                            const QString& initialName, QObject* context,
                                            std::function<void(std::optional<QString>)> answer)
{
    auto* dialog = new ChooseOfflineNameDialog(message, widgetOf(window));
    dialog->setWindowTitle(title);
    dialog->setUsername(initialName);
    openGuarded(
        dialog, context,
        [dialog, answer](int result) {
            if (result == QDialog::Accepted)
                answer(dialog->username());
            else
                answer(std::nullopt);
        },
        [answer] { answer(std::nullopt); });
}

void LaunchControllerPrompts::runLaunchSequence(QObject* window, const QColor& accent, QObject* context,
                                                std::function<void(bool)> answer)
{
    auto* dialog = new Fabric12111::VerificationDialog(widgetOf(window), accent);
    openGuarded(
        dialog, context, [answer](int result) { answer(result == QDialog::Accepted); }, [answer] { answer(false); });
}

void LaunchControllerPrompts::waitForProfiler(QObject* window, const QString& message, QObject* context,
                                              std::function<void(bool)> answer)
{
    auto* box = new QMessageBox(widgetOf(window));
    box->setWindowTitle(QObject::tr("Waiting."));
    box->setIcon(QMessageBox::Information);
    box->setTextFormat(Qt::PlainText);
    box->setText(message);
    auto* check = new QCheckBox(QObject::tr("Disable profiler on next launch"), box);
    box->setCheckBox(check);
    box->addButton(QObject::tr("&Launch"), QMessageBox::AcceptRole);
    openGuarded(
        box, context, [check, answer](int) { answer(check->isChecked()); }, [answer] { answer(false); });
}

void LaunchControllerPrompts::showProfilerFailed(const QString& message)
{
    auto* box = new QMessageBox(QMessageBox::Critical, QObject::tr("Error"),
                                QObject::tr("Couldn't start the profiler: %1").arg(message), QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    openNotice(box);
}

void LaunchControllerPrompts::confirmKill(QObject* window, QObject* context, std::function<void(bool)> answer)
{
    QMessageBox* box = makeSelectableMessageBox(
        widgetOf(window), QObject::tr("Kill Minecraft?"),
        QObject::tr("This can cause the instance to get corrupted and should only be used if Minecraft is frozen for some reason"),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    openYesNo(box, context, std::move(answer));
}
