#include "game/controller/LaunchPrompts.h"

#include "core/tasks/Task.h"
#include "game/auth/MinecraftAccount.h"

#include <QDebug>
#include <QEventLoop>
#include <QTimer>

LaunchPrompts::~LaunchPrompts() = default;

bool LaunchPrompts::checkJvmArguments(const QString&, QWidget*)
{
    return true;
}

void LaunchPrompts::showCritical(QWidget*, const QString& title, const QString& text)
{
    qCritical().noquote() << title << text;
}

LaunchPrompts::NoAccountsAnswer LaunchPrompts::askOpenAccountManager(QWidget*)
{
    return NoAccountsAnswer::Closed;
}

MinecraftAccountPtr LaunchPrompts::selectAccount(QWidget*, const QString&, int, bool* useAsDefault)
{
    if (useAsDefault)
        *useAsDefault = false;
    return {};
}

void LaunchPrompts::runTask(QWidget*, Task* task, const QString&)
{
    if (!task || task->isFinished())
        return;
    QEventLoop loop;
    QObject::connect(task, &Task::finished, &loop, &QEventLoop::quit);
    if (!task->isRunning())
        QTimer::singleShot(0, task, &Task::start);
    loop.exec();
}

bool LaunchPrompts::setupProfile(QWidget*, MinecraftAccountPtr)
{
    return false;
}

bool LaunchPrompts::askReauthenticate(QWidget*, const QString&)
{
    return false;
}

MinecraftAccountPtr LaunchPrompts::signInNewAccount(QWidget*)
{
    return {};
}

bool LaunchPrompts::askToPlayDemo(QWidget*, const QString&)
{
    return false;
}

std::optional<QString> LaunchPrompts::askPlayerName(QWidget*, const QString&, const QString&, const QString&)
{
    return std::nullopt;
}

bool LaunchPrompts::runLaunchSequence(QWidget*, const QColor&)
{
    return true;
}

void LaunchPrompts::waitForProfiler(QWidget*, const QString&, bool* disableNext)
{
    if (disableNext)
        *disableNext = false;
}

void LaunchPrompts::showProfilerFailed(const QString& message)
{
    qCritical().noquote() << "Couldn't start the profiler:" << message;
}

bool LaunchPrompts::confirmKill(QWidget*)
{
    return false;
}
