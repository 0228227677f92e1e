#pragma once

#include "core/Installable.h"
#include "core/tasks/QObjectPtr.h"

#include <QColor>
#include <QString>

#include <functional>

#include <optional>

class MinecraftAccount;
class QObject;
class QWidget;
class Task;

using MinecraftAccountPtr = shared_qobject_ptr<MinecraftAccount>;

// The modal questions and boxes of a launch. The user-interface layer installs
// the real dialogs; the default answers as a closed or cancelled dialog would.
class LaunchPrompts : public Installable<LaunchPrompts> {
public:
    enum class NoAccountsAnswer { Yes, No, Closed };

    virtual ~LaunchPrompts();

    // Shows the JVM arguments warnings; false when the arguments are refused.
    virtual bool checkJvmArguments(const QString& arguments, QWidget* parent);
    // A critical box with one OK button.
    virtual void showCritical(QWidget* parent, const QString& title, const QString& text);
    // "No Accounts": open the account manager?
    virtual NoAccountsAnswer askOpenAccountManager(QWidget* parent);
    // The account chooser; useAsDefault tells whether "Use as default?" was ticked.
    virtual MinecraftAccountPtr selectAccount(QWidget* parent, const QString& message, int flags, bool* useAsDefault);
    // Shows the task's progress, starting it when it has not run. `done` (may be empty) runs
    // once the task has ended: never inside this call, never once `context` is gone. The
    // default shows nothing and returns at once.
    virtual void runTask(QWidget* parent, Task* task, const QString& skipLabel, QObject* context, std::function<void()> done);
    // Game profile creation for an account without one; true when one was created.
    virtual bool setupProfile(QWidget* parent, MinecraftAccountPtr account);
    // "Account refresh failed": true for Yes.
    virtual bool askReauthenticate(QWidget* parent, const QString& reason);
    // Microsoft sign-in of a new account; null when it did not succeed.
    virtual MinecraftAccountPtr signInNewAccount(QWidget* parent);
    // "Play demo?": true for "Play Demo".
    virtual bool askToPlayDemo(QWidget* parent, const QString& text);
    // The player name dialog; nothing when cancelled.
    virtual std::optional<QString> askPlayerName(QWidget* parent, const QString& title, const QString& message,
                                                 const QString& initialName);
    // The launch sequence; true once it has run to its end.
    virtual bool runLaunchSequence(QWidget* parent, const QColor& accent);
    // "Waiting.": closes on "&Launch"; disableNext tells whether the box was ticked.
    virtual void waitForProfiler(QWidget* parent, const QString& message, bool* disableNext);
    // "Error": the profiler could not start.
    virtual void showProfilerFailed(const QString& message);
    // "Kill Minecraft?": true for Yes.
    virtual bool confirmKill(QWidget* parent);

protected:
    // Starts the task when it has not run and calls `done` once it has ended, as runTask says.
    static void whenTaskEnds(Task* task, QObject* context, std::function<void()> done);
};
