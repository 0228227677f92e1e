#pragma once

#include "core/tasks/QObjectPtr.h"
#include "core/tasks/Task.h"
#include "game/auth/AuthSession.h"
#include "game/auth/LaunchMode.h"
#include "game/launch/LaunchTask.h"
#include "game/launch/MinecraftTarget.h"

#include <QPointer>
#include <QString>
#include <QWidget>

enum class AccountState : int;
class BaseProfilerFactory;
class MinecraftAccount;
class MinecraftInstance;
class QNetworkReply;

using MinecraftAccountPtr = shared_qobject_ptr<MinecraftAccount>;

// Turns one request to launch an instance into a running launch task: holds
// the instance to the pinned version, settles the account and mode, starts
// the instance's chain and answers its requests. Its abort kills the game.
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
    void setParentWidget(QWidget* widget) { m_parentWidget = widget; }

    // How long the loader list may take (10000 ms).
    void setLoaderListTimeout(int milliseconds) { m_loaderListTimeout = milliseconds; }

    LaunchMode actualMode() const { return m_actualMode; }
    LaunchTask* launchTask() const { return m_launchTask; }

public slots:
    bool abort() override;

protected:
    void executeTask() override;

private slots:
    void readyForLaunch();
    void onSucceeded();
    void onFailed(QString reason);
    void onProgressRequested(Task* task);

private:
    void onLoaderListFinished(QNetworkReply* reply);
    void signInAndLaunch();
    void chooseAccount();
    // Settles the mode, refreshing the account first when it needs it, then goes on to
    // launchWithAccount (or ends the controller).
    void prepareAccount();
    void onAccountTaskEnded();
    void settleAccount(AccountState state);
    void launchWithAccount();
    bool offerReauthentication(MinecraftAccountPtr account, const QString& reason);
    bool askToPlayDemo();
    QString askPlayerName(const QString& defaultName, bool* ok);
    void startLaunchTask();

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
    QPointer<QWidget> m_parentWidget;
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
