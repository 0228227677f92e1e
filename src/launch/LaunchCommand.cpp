/*
 * Runs one configured command as a launch step and turns the end of its process into the step's
 * result. executeTask() splits the command and starts it, and from then on control comes back only
 * through onState(), which ends the step. Output lines go straight on to the task's log.
 */
#include "launch/LaunchCommand.h"

#include "launch/LaunchTask.h"
#include "instances/BaseInstance.h"

LaunchCommand::LaunchCommand(LaunchTask* parent, const QString& command, const QString& name)
    : LaunchStep(parent), m_command(command), m_name(name)
{
    // The environment is taken once, when the step is built, not when the command runs.
    if (parent && parent->instance())
        m_process.setProcessEnvironment(parent->instance()->createEnvironment());
    connect(&m_process, &LoggedProcess::log, this, &LaunchStep::logLines);
    connect(&m_process, &LoggedProcess::stateChanged, this, &LaunchCommand::onState);
}

void LaunchCommand::setWorkingDirectory(const QString& workingDirectory)
{
    m_process.setWorkingDirectory(workingDirectory);
}

void LaunchCommand::executeTask()
{
    QStringList arguments = m_parent->splitCommand(m_command);
    emit logLine(tr("Running %1 command: %2").arg(m_name, arguments.join(QLatin1Char(' '))), MessageLevel::Launcher);
    if (arguments.isEmpty()) {
        const QString error = tr("%1 command is empty, skipping.").arg(m_name);
        emit logLine(error, MessageLevel::Fatal);
        emitFailed(error);
        return;
    }
    // takeFirst() needs a non-empty list, which the check above ensures. "java -jar a.jar" gives
    // the program "java" and two arguments.
    const QString program = arguments.takeFirst();
    m_process.start(program, arguments, QIODevice::ReadWrite);
}

void LaunchCommand::onState(LoggedProcess::State state)
{
    switch (state) {
        case LoggedProcess::FailedToStart:
        case LoggedProcess::Crashed:
        case LoggedProcess::Aborted:
        case LoggedProcess::Finished: {
            // Exit code 0 counts only for a process that finished: a crashed or killed one fails
            // whatever its code.
            if (state == LoggedProcess::Finished && m_process.exitCode() == 0) {
                // The log line goes out first, because ending the step lets the task move on.
                emit logLine(tr("%1 command ran successfully.\n\n").arg(m_name), MessageLevel::Launcher);
                emitSucceeded();
                return;
            }
            const QString error = tr("%1 command failed with code %2.\n\n").arg(m_name).arg(m_process.exitCode());
            emit logLine(error, MessageLevel::Fatal);
            emitFailed(error);
            return;
        }
        case LoggedProcess::Idle:
        case LoggedProcess::Starting:
        case LoggedProcess::Running:
            return;
    }
}

// Only asks for the kill; the step's end is left to onState().
bool LaunchCommand::abort()
{
    const auto state = m_process.currentState();
    if (state == LoggedProcess::Starting || state == LoggedProcess::Running)
        m_process.kill();
    return true;
}
