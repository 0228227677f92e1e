/*
 * Replies to a launch's questions when no dialogs are installed. The questions call `answer` on
 * the spot, before returning, so the caller's next step runs inside its own call and `answer` must
 * not be empty. The argument check and the launch sequence answer true so the launch can go on
 * past them, while the other questions get a refusal or an empty result. Waiting for a task works
 * differently: its end reaches the caller through the event loop or the task's signal, tied to the
 * context object.
 */
#include "game/controller/LaunchPrompts.h"

#include "tasks/Task.h"
#include "auth/MinecraftAccount.h"

#include <QDebug>
#include <QMetaObject>
#include <QObject>

LaunchPrompts::~LaunchPrompts() = default;

void LaunchPrompts::checkJvmArguments(QObject*, const QString&, QObject*, std::function<void(bool)> answer)
{
    answer(true);
}

void LaunchPrompts::showCritical(QObject*, const QString& title, const QString& text)
{
    qCritical().noquote() << title << text;
}

void LaunchPrompts::askOpenAccountManager(QObject*, QObject*, std::function<void(NoAccountsAnswer)> answer)
{
    answer(NoAccountsAnswer::Closed);
}

void LaunchPrompts::selectAccount(QObject*, const QString&, int, QObject*,
                                  std::function<void(MinecraftAccountPtr, bool)> answer)
{
    answer({}, false);
}

void LaunchPrompts::runTask(QObject*, Task* task, const QString&, QObject* context, std::function<void()> done)
{
    whenTaskEnds(task, context, std::move(done));
}

void LaunchPrompts::whenTaskEnds(Task* task, QObject* context, std::function<void()> done)
{
    // The end is hooked up before the start is queued, so even a task that ends quickly is heard.
    // A finished task is not run again and a running one is only listened to.
    tellWhenTaskEnds(task, context, std::move(done));
    // Started in a later turn, so nothing of its run happens inside the caller's call.
    if (task && !task->isFinished() && !task->isRunning())
        QMetaObject::invokeMethod(task, &Task::start, Qt::QueuedConnection);
}

void LaunchPrompts::tellWhenTaskEnds(Task* task, QObject* context, std::function<void()> done)
{
    if (!done || !context)
        return;
    // A null or finished task has no end left to wait for, so `done` is queued, which keeps it out
    // of the caller's call. Otherwise the single-shot connection drops itself after the first end,
    // so a task that is run again does not call `done` twice.
    if (!task || task->isFinished())
        QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
    else
        QObject::connect(task, &Task::finished, context, std::move(done), Qt::SingleShotConnection);
}

void LaunchPrompts::setupProfile(QObject*, MinecraftAccountPtr, QObject*, std::function<void(bool)> answer)
{
    answer(false);
}

void LaunchPrompts::askReauthenticate(QObject*, const QString&, QObject*, std::function<void(bool)> answer)
{
    answer(false);
}

void LaunchPrompts::signInNewAccount(QObject*, QObject*, std::function<void(MinecraftAccountPtr)> answer)
{
    answer({});
}

void LaunchPrompts::askToPlayDemo(QObject*, const QString&, QObject*, std::function<void(bool)> answer)
{
    answer(false);
}

void LaunchPrompts::askPlayerName(QObject*, const QString&, const QString&, const QString&, QObject*,
                                  std::function<void(std::optional<QString>)> answer)
{
    answer(std::nullopt);
}

void LaunchPrompts::runLaunchSequence(QObject*, const QColor&, QObject*, std::function<void(bool)> answer)
{
    answer(true);
}

void LaunchPrompts::waitForProfiler(QObject*, const QString&, QObject*, std::function<void(bool)> answer)
{
    answer(false);
}

void LaunchPrompts::showProfilerFailed(const QString& message)
{
    qCritical().noquote() << "Couldn't start the profiler:" << message;
}

void LaunchPrompts::confirmKill(QObject*, QObject*, std::function<void(bool)> answer)
{
    answer(false);
}
