#pragma once

#include "game/controller/LaunchPrompts.h"

// The launch controller's questions as the program's dialogs. Installed by
// the application for its whole run.
class LaunchControllerPrompts : public LaunchPrompts {
public:
    bool checkJvmArguments(const QString& arguments, QWidget* parent) override;
    void showCritical(QWidget* parent, const QString& title, const QString& text) override;
    NoAccountsAnswer askOpenAccountManager(QWidget* parent) override;
    MinecraftAccountPtr selectAccount(QWidget* parent, const QString& message, int flags, bool* useAsDefault) override;
    void runTask(QWidget* parent, Task* task, const QString& skipLabel, QObject* context, std::function<void()> done) override;
    bool setupProfile(QWidget* parent, MinecraftAccountPtr account) override;
    bool askReauthenticate(QWidget* parent, const QString& reason) override;
    MinecraftAccountPtr signInNewAccount(QWidget* parent) override;
    bool askToPlayDemo(QWidget* parent, const QString& text) override;
    std::optional<QString> askPlayerName(QWidget* parent, const QString& title, const QString& message,
                                         const QString& initialName) override;
    bool runLaunchSequence(QWidget* parent, const QColor& accent) override;
    void waitForProfiler(QWidget* parent, const QString& message, bool* disableNext) override;
    void showProfilerFailed(const QString& message) override;
    bool confirmKill(QWidget* parent) override;
};
