#pragma once

#include "game/controller/LaunchPrompts.h"
#include "ui/UiServices.h"

// The launch controller's questions as the program's dialogs, opened
// window-modal over the launch's window without blocking the caller.
// Installed by the application for its whole run.
class LaunchControllerPrompts : public LaunchPrompts {
public:
    // The dialogs it opens are handed their services from ui.
    explicit LaunchControllerPrompts(const UiServices& ui) : m_ui(ui) {}

    void checkJvmArguments(QObject* window, const QString& arguments, QObject* context,
                           std::function<void(bool)> answer) override;
    void showCritical(QObject* window, const QString& title, const QString& text) override;
    void askOpenAccountManager(QObject* window, QObject* context, std::function<void(NoAccountsAnswer)> answer) override;
    void selectAccount(QObject* window, const QString& message, int flags, QObject* context,
                       std::function<void(MinecraftAccountPtr, bool)> answer) override;
    void runTask(QObject* window, Task* task, const QString& skipLabel, QObject* context, std::function<void()> done) override;
    void setupProfile(QObject* window, MinecraftAccountPtr account, QObject* context, std::function<void(bool)> answer) override;
    void askReauthenticate(QObject* window, const QString& reason, QObject* context, std::function<void(bool)> answer) override;
    void signInNewAccount(QObject* window, QObject* context, std::function<void(MinecraftAccountPtr)> answer) override;
    void askToPlayDemo(QObject* window, const QString& text, QObject* context, std::function<void(bool)> answer) override;
    void askPlayerName(QObject* window, const QString& title, const QString& message, const QString& initialName,
                       QObject* context, std::function<void(std::optional<QString>)> answer) override;
    void runLaunchSequence(QObject* window, const QColor& accent, QObject* context, std::function<void(bool)> answer) override;
    void waitForProfiler(QObject* window, const QString& message, QObject* context, std::function<void(bool)> answer) override;
    void showProfilerFailed(const QString& message) override;
    void confirmKill(QObject* window, QObject* context, std::function<void(bool)> answer) override;

private:
    UiServices m_ui;
};
