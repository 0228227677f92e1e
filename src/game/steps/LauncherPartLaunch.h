#pragma once

#include "auth/AuthSession.h"
#include "launch/LaunchStep.h"
#include "launch/LoggedProcess.h"
#include "launch/MinecraftTarget.h"

#include <memory>

class MinecraftInstance;

// Starts the game: Java with the launcher's entry jar, the launch script on
// its standard input, then "launch" (or "abort") once the go-ahead comes. The
// game's end decides the step's end; the game outlives the step.
class LauncherPartLaunch : public LaunchStep {
    Q_OBJECT
public:
    explicit LauncherPartLaunch(LaunchTask* parent);
    ~LauncherPartLaunch() override;

    void setWorkingDirectory(const QString& workingDirectory);
    void setSession(AuthSessionPtr session) { m_session = std::move(session); }
    void setJoinTarget(MinecraftTargetPtr target) { m_targetToJoin = std::move(target); }

    bool canAbort() const override { return true; }
    bool startsTheGame() const override { return true; }

    // The script refused when a line has no known key or a single-valued key
    // repeats (a line break inside a value would otherwise add lines); empty
    // when it is well formed.
    static QString checkLaunchScript(const QString& script);

public slots:
    bool abort() override;
    void proceed() override;

private slots:
    void on_state(LoggedProcess::State state);

protected:
    void executeTask() override;

private:
    MinecraftInstance* instance() const;
    // Starts the game with the environment of the answered GPU question.
    void startGame(const QString& program, const QStringList& arguments);

    LoggedProcess m_process;
    AuthSessionPtr m_session;
    QString m_launchScript;
    MinecraftTargetPtr m_targetToJoin;
    bool m_mayProceed = false;
    bool m_waitingForGpu = false;
    QMetaObject::Connection m_startupWatcher;
};
