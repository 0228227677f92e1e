#pragma once

#include "tasks/QObjectPtr.h"
#include "tasks/Task.h"
#include "auth/AuthSession.h"
#include "auth/LaunchMode.h"
#include "launch/LaunchTask.h"
#include "launch/MinecraftTarget.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>

enum class AccountState : int;
class AccountList;
class BaseProfilerFactory;
class MinecraftAccount;
class MinecraftInstance;
class QNetworkReply;
class QObject;

using MinecraftAccountPtr = shared_qobject_ptr<MinecraftAccount>;

// Turns one request to launch an instance into a running launch task: holds
// the instance to the pinned version, settles the account and mode, starts
// the instance's chain and answers its requests. Its abort kills the game.
// Questions go through LaunchPrompts and the launch goes on from their
// answers; a window that goes away while its question is open cancels it.
class LaunchController : public Task {
    Q_OBJECT
public:
    LaunchController();
    ~LaunchController() override;

    void setInstance(MinecraftInstance* instance) { m_instance = instance; }
    MinecraftInstance* instance() const { return m_instance; }
    void setLaunchMode(LaunchMode mode) { m_requestedMode = mode; }
    void setProfiler(BaseProfilerFactory* profiler) { m_profiler = profiler; }
    void setTargetToJoin(MinecraftTargetPtr target) { m_targetToJoin = std::move(target); }
    void setAccountToUse(MinecraftAccountPtr account);
    void setOfflineName(const QString& name) { m_offlineName = name; }
    // The window the launch's questions open over, handed on to the prompts as
    // it is (null for none); may change while the launch runs.
    void setParentWidget(QObject* window) { m_parentWidget = window; }

    // How long the loader list may take (10000 ms).
    void setLoaderListTimeoutForTests(int milliseconds) { m_loaderListTimeout = milliseconds; }

    LaunchMode actualMode() const { return m_actualMode; }
    LaunchTask* launchTask() const { return m_launchTask; }

    // Asks "Kill Minecraft?" without waiting; `answered` (may be empty) gets
    // whether the game was stopped: true at once before the game is started,
    // false at once when it cannot be stopped.
    void askToKill(std::function<void(bool killed)> answered);

public slots:
    // Before the game is started: true. Otherwise asks as askToKill does and
    // returns false, as nothing is stopped yet.
    bool abort() override;

protected:
    void executeTask() override;

private slots:
    void readyForLaunch();
    void onSucceeded();
    void onFailed(QString reason);
    void onProgressRequested(Task* task);

private:
    // A prompt's answer that goes on only while the launch runs; the window
    // asked over gone meanwhile cancels the launch instead.
    template <class... Args>
    std::function<void(Args...)> onAnswer(std::type_identity_t<std::function<void(Args...)>> next);
    void cancelForGoneWindow();

    void requestLoaderList();
    void onLoaderListFinished(QNetworkReply* reply);
    void signInAndLaunch();
    // Settles the account to use when none was given, then calls `then`.
    void chooseAccount(std::function<void()> then);
    void selectAccountIfNeeded(AccountList* accounts, std::function<void()> then);
    // Settles the mode, refreshing the account first when it needs it, then goes on to
    // launchWithAccount (or ends the controller).
    void prepareAccount();
    void onAccountTaskEnded();
    void settleAccount(AccountState state);
    void launchWithAccount();
    void offerReauthentication(MinecraftAccountPtr account, const QString& reason, std::function<void(bool again)> done);
    void askToPlayDemo(std::function<void(bool)> then);
    // The player name for offline and demo launches; nothing when cancelled.
    void askPlayerName(const QString& defaultName, std::function<void(std::optional<QString>)> then);
    void launchOffline(const QString& name);
    void startLaunchTask();
    void goOnAfterSequence();

    // Fails, then shows a critical box (the box's parent and texts are taken first).
    void failWithBox(const QString& reason, const QString& title);
    // Stops the launch task without hearing its end, then fails or aborts.
    void stopLaunchTask();
    QString censor(const QString& text) const;
    void recordFailure(const QString& reason);
    void recordSuccess();

    LaunchMode m_requestedMode = LaunchMode::Online;
    LaunchMode m_actualMode = LaunchMode::Online;
    BaseProfilerFactory* m_profiler = nullptr;
    QString m_offlineName;
    MinecraftInstance* m_instance = nullptr;
    QPointer<QObject> m_parentWidget;
    MinecraftAccountPtr m_accountToUse;
    AuthSessionPtr m_session;
    QPointer<LaunchTask> m_launchTask;
    MinecraftTargetPtr m_targetToJoin;
    QString m_verifiedLoaderVersion;
    // The account's sign-in task the launch waits for.
    Task::Ptr m_accountTask;
    bool m_accountTaskAborted = false;
    int m_loaderListTimeout = 10000;
};
