#pragma once

#include "core/Installable.h"
#include "tasks/QObjectPtr.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class MinecraftAccount;
class QObject;
class Task;

using MinecraftAccountPtr = shared_qobject_ptr<MinecraftAccount>;

// The questions and boxes of a launch. The window layer installs dialogs that
// open without blocking over `window` (the window the launch was handed; null
// for none); the controller goes on when answered. Each answer comes exactly
// once on the caller's thread, later or before the call returns, and never once
// `context` (the asking controller) is gone. A dialog that goes with its window
// answers as a closed one would. The default answers as a closed or cancelled
// dialog would.
class LaunchPrompts : public Installable<LaunchPrompts> {
public:
    enum class NoAccountsAnswer { Yes, No, Closed };

    virtual ~LaunchPrompts();

    // Shows the JVM arguments warnings; false when the arguments are refused.
    virtual void checkJvmArguments(QObject* window, const QString& arguments, QObject* context,
                                   std::function<void(bool accepted)> answer);
    // A critical box with one OK button, shown without waiting.
    virtual void showCritical(QObject* window, const QString& title, const QString& text);
    // "No Accounts": open the account manager?
    virtual void askOpenAccountManager(QObject* window, QObject* context, std::function<void(NoAccountsAnswer)> answer);
    // The account chooser: the account (null when none was chosen) and whether
    // "Use as default?" was ticked.
    virtual void selectAccount(QObject* window, const QString& message, int flags, QObject* context,
                               std::function<void(MinecraftAccountPtr account, bool useAsDefault)> answer);
    // Shows the task's progress, starting it when it has not run. `done` (may be empty) runs
    // once the task has ended: never inside this call, never once `context` is gone. The
    // default shows nothing and returns at once.
    virtual void runTask(QObject* window, Task* task, const QString& skipLabel, QObject* context, std::function<void()> done);
    // Game profile creation for an account without one; true when one was created.
    virtual void setupProfile(QObject* window, MinecraftAccountPtr account, QObject* context,
                              std::function<void(bool created)> answer);
    // "Account refresh failed": true for Yes.
    virtual void askReauthenticate(QObject* window, const QString& reason, QObject* context, std::function<void(bool)> answer);
    // Microsoft sign-in of a new account; null when it did not succeed.
    virtual void signInNewAccount(QObject* window, QObject* context, std::function<void(MinecraftAccountPtr)> answer);
    // "Play demo?": true for "Play Demo".
    virtual void askToPlayDemo(QObject* window, const QString& text, QObject* context, std::function<void(bool)> answer);
    // The player name dialog; nothing when cancelled.
    virtual void askPlayerName(QObject* window, const QString& title, const QString& message, const QString& initialName,
                               QObject* context, std::function<void(std::optional<QString>)> answer);
    // The launch sequence; true once it has run to its end.
    virtual void runLaunchSequence(QObject* window, const QColor& accent, QObject* context, std::function<void(bool)> answer);
    // "Waiting.": answers on "&Launch", telling whether "Disable profiler on next launch" was ticked.
    virtual void waitForProfiler(QObject* window, const QString& message, QObject* context,
                                 std::function<void(bool disableNext)> answer);
    // "Error": the profiler could not start; shown without waiting.
    virtual void showProfilerFailed(const QString& message);
    // "Kill Minecraft?": true for Yes.
    virtual void confirmKill(QObject* window, QObject* context, std::function<void(bool)> answer);

protected:
    // Starts the task when it has not run and calls `done` once it has ended, as runTask says.
    static void whenTaskEnds(Task* task, QObject* context, std::function<void()> done);
    // As whenTaskEnds, for whoever starts the task itself.
    static void tellWhenTaskEnds(Task* task, QObject* context, std::function<void()> done);
};
