#include "ui/dialogs/LaunchControllerPrompts.h"

#include "game/auth/MinecraftAccount.h"
#include "ui/dialogs/ChooseOfflineNameDialog.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/MSALoginDialog.h"
#include "ui/dialogs/ProfileSelectDialog.h"
#include "ui/dialogs/ProfileSetupDialog.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/dialogs/VerificationDialog.h"
#include "ui/java/JavaCommon.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

bool LaunchControllerPrompts::checkJvmArguments(const QString& arguments, QWidget* parent)
{
    return JavaCommon::checkJVMArgs(arguments, parent);
}

void LaunchControllerPrompts::showCritical(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::critical(parent, title, text);
}

LaunchPrompts::NoAccountsAnswer LaunchControllerPrompts::askOpenAccountManager(QWidget* parent)
{
    std::unique_ptr<QMessageBox> box(makeSelectableMessageBox(
        parent, QObject::tr("No Accounts"),
        QObject::tr("Add a local profile to play offline, or sign in with Microsoft. Open the account manager now?"),
        QMessageBox::Information, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton));
    const int answer = box->exec();
    if (answer == QMessageBox::Yes)
        return NoAccountsAnswer::Yes;
    if (answer == QMessageBox::No)
        return NoAccountsAnswer::No;
    return NoAccountsAnswer::Closed;
}

MinecraftAccountPtr LaunchControllerPrompts::selectAccount(QWidget* parent, const QString& message, int flags, bool* useAsDefault)
{
    ProfileSelectDialog dialog(message, flags, parent);
    dialog.exec();
    if (useAsDefault)
        *useAsDefault = dialog.useAsGlobalDefault();
    return dialog.selectedAccount();
}

void LaunchControllerPrompts::runTask(QWidget* parent, Task* task, const QString& skipLabel, QObject* context,
                                      std::function<void()> done)
{
    ProgressDialog dialog(parent);
    dialog.setSkipButton(true, skipLabel);
    dialog.runTask(task);
    whenTaskEnds(task, context, std::move(done));
}

bool LaunchControllerPrompts::setupProfile(QWidget* parent, MinecraftAccountPtr account)
{
    if (!account)
        return false;
    {
        ProfileSetupDialog dialog(account, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    // The dialog leaves the account as it was: only a refresh reads the new profile into it.
    Task::Ptr refresh = account->refresh();
    ProgressDialog progress(parent);
    progress.runTask(refresh.get());
    if (!refresh->wasSuccessful()) {
        showCritical(parent, QObject::tr("Account refresh failed"), refresh->failReason());
        return false;
    }
    return account->hasProfile();
}

MinecraftAccountPtr LaunchControllerPrompts::signInNewAccount(QWidget* parent)
{
    return MSALoginDialog::signInNewAccount(parent);
}

bool LaunchControllerPrompts::askReauthenticate(QWidget* parent, const QString& reason)
{
    return QMessageBox::warning(parent, QObject::tr("Account refresh failed"),
                                QObject::tr("%1. Do you want to reauthenticate this account?").arg(reason),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

bool LaunchControllerPrompts::askToPlayDemo(QWidget* parent, const QString& text)
{
    QMessageBox box(parent);
    box.setWindowTitle(QObject::tr("Play demo?"));
    box.setIcon(QMessageBox::Warning);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    QPushButton* demo = box.addButton(QObject::tr("Play Demo"), QMessageBox::YesRole);
    QPushButton* cancel = box.addButton(QObject::tr("Cancel"), QMessageBox::NoRole);
    box.setDefaultButton(cancel);
    box.exec();
    return box.clickedButton() == demo;
}

std::optional<QString> LaunchControllerPrompts::askPlayerName(QWidget* parent, const QString& title, const QString& message,
                                                              const QString& initialName)
{
    ChooseOfflineNameDialog dialog(message, parent);
    dialog.setWindowTitle(title);
    dialog.setUsername(initialName);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.username();
}

bool LaunchControllerPrompts::runLaunchSequence(QWidget* parent, const QColor& accent)
{
    Fabric12111::VerificationDialog dialog(parent, accent);
    return dialog.exec() == QDialog::Accepted;
}

void LaunchControllerPrompts::waitForProfiler(QWidget* parent, const QString& message, bool* disableNext)
{
    QMessageBox box(parent);
    box.setWindowTitle(QObject::tr("Waiting."));
    box.setIcon(QMessageBox::Information);
    box.setTextFormat(Qt::PlainText);
    box.setText(message);
    auto* check = new QCheckBox(QObject::tr("Disable profiler on next launch"), &box);
    box.setCheckBox(check);
    box.addButton(QObject::tr("&Launch"), QMessageBox::AcceptRole);
    box.exec();
    if (disableNext)
        *disableNext = check->isChecked();
}

void LaunchControllerPrompts::showProfilerFailed(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QObject::tr("Error"), QObject::tr("Couldn't start the profiler: %1").arg(message),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool LaunchControllerPrompts::confirmKill(QWidget* parent)
{
    std::unique_ptr<QMessageBox> box(makeSelectableMessageBox(
        parent, QObject::tr("Kill Minecraft?"),
        QObject::tr("This can cause the instance to get corrupted and should only be used if Minecraft is frozen for some reason"),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes));
    return box->exec() == QMessageBox::Yes;
}
