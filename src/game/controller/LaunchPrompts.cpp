#include "game/controller/LaunchPrompts.h"

#include "core/tasks/Task.h"
#include "game/auth/MinecraftAccount.h"

#include <QDebug>
#include <QMetaObject>
#include <QObject>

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

void LaunchPrompts::runTask(QWidget*, Task* task, const QString&, QObject* context, std::function<void()> done)
{
    whenTaskEnds(task, context, std::move(done));
}

void LaunchPrompts::whenTaskEnds(Task* task, QObject* context, std::function<void()> done)
{
    const bool ended = !task || task->isFinished();
    if (done && context) {
        if (ended)
            QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
        else
            QObject::connect(task, &Task::finished, context, std::move(done), Qt::SingleShotConnection);
    }
    // Started in a later turn, so nothing of its run happens inside the caller's call.
    if (!ended && !task->isRunning())
        QMetaObject::invokeMethod(task, &Task::start, Qt::QueuedConnection);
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
