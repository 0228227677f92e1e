#pragma once

#include "launch/LaunchStep.h"
#include "launch/LoggedProcess.h"

// Runs one of the user's commands (pre-load, pre-launch, post-exit) as a
// program with arguments, never through a shell, with the instance's command
// environment and its output in the launch log.
class LaunchCommand : public LaunchStep {
    Q_OBJECT
public:
    LaunchCommand(LaunchTask* parent, const QString& command, const QString& name);

    void setWorkingDirectory(const QString& workingDirectory);
    bool canAbort() const override { return true; }

public slots:
    bool abort() override;

private slots:
    void onState(LoggedProcess::State state);

protected:
    void executeTask() override;

private:
    LoggedProcess m_process;
    QString m_command;
    QString m_name;
};
