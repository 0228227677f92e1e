#pragma once

#include "ui/dialogs/LaunchControllerPrompts.h"

// The launch's questions when there is no screen to ask them on (an
// offscreen or minimal platform): each is told on standard error and in the
// log, then answered as a closed dialog would be, so the launch ends with
// words instead of waiting for an answer nobody can give. Boxes are told the
// same way; progress and the launch sequence run as with a screen.
class UnseenLaunchPrompts : public LaunchControllerPrompts {
public:
    using LaunchControllerPrompts::LaunchControllerPrompts;

    void checkJvmArguments(QObject* window, const QString& arguments, QObject* context,
                           std::function<void(bool)> answer) override;
    void showCritical(QObject* window, const QString& title, const QString& text) override;
    void askOpenAccountManager(QObject* window, QObject* context, std::function<void(NoAccountsAnswer)> answer) override;
    void selectAccount(QObject* window, const QString& message, int flags, QObject* context,
                       std::function<void(MinecraftAccountPtr, bool)> answer) override;
    void setupProfile(QObject* window, MinecraftAccountPtr account, QObject* context, std::function<void(bool)> answer) override;
    void askReauthenticate(QObject* window, const QString& reason, QObject* context, std::function<void(bool)> answer) override;
    void signInNewAccount(QObject* window, QObject* context, std::function<void(MinecraftAccountPtr)> answer) override;
    void askToPlayDemo(QObject* window, const QString& text, QObject* context, std::function<void(bool)> answer) override;
    void askPlayerName(QObject* window, const QString& title, const QString& message, const QString& initialName,
                       QObject* context, std::function<void(std::optional<QString>)> answer) override;
    void showProfilerFailed(const QString& message) override;

    // The line told for a question nobody can answer.
    static QString unanswerable(const QString& question);
};
