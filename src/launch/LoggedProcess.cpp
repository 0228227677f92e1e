/*
 * Turns the signals of a QProcess into log lines with a level and changes of a single state. Each
 * output stream has its own decoder and pending tail, so a line is logged once its line feed
 * arrives or the process ends. Starting and Running follow QProcess's own state, while the closing
 * state is set by the exit or error handler.
 */
#include "launch/LoggedProcess.h"

#include <QDebug>

#include <utility>

LoggedProcess::LoggedProcess(QStringConverter::Encoding encoding, QObject* parent)
    : QProcess(parent), m_stderrDecoder(encoding), m_stdoutDecoder(encoding)
{
    registerMessageLevelType();
    static const int stateType = qRegisterMetaType<LoggedProcess::State>("LoggedProcess::State");
    Q_UNUSED(stateType);
    connect(this, &QProcess::readyReadStandardOutput, this, &LoggedProcess::on_stdOut);
    connect(this, &QProcess::readyReadStandardError, this, &LoggedProcess::on_stdErr);
    connect(this, &QProcess::finished, this, &LoggedProcess::on_exit);
    connect(this, &QProcess::errorOccurred, this, &LoggedProcess::on_error);
    connect(this, &QProcess::stateChanged, this, &LoggedProcess::on_stateChange);
}

LoggedProcess::~LoggedProcess()
{
    // The QProcess destructor, which runs next, kills a child it believes is running; this makes
    // it leave the child alone.
    if (m_leaveRunning)
        setProcessState(QProcess::NotRunning);
}

QStringList LoggedProcess::splitChunk(const QByteArray& bytes, QStringDecoder& decoder, QString& pending)
{
    // The decoder keeps state between calls, so a character split across two reads still decodes
    // correctly.
    QString text = decoder.decode(bytes);
    if (!pending.isEmpty()) {
        text.prepend(pending);
        pending.clear();
    }
    text.remove(QLatin1Char('\r'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The last piece has no line feed yet: "ab\ncd" logs "ab" and keeps "cd", while "ab\n" keeps
    // an empty string. A chunk without any line feed returns an empty list, which is still
    // emitted.
    pending = lines.takeLast();
    return lines;
}

void LoggedProcess::on_stdOut()
{
    emit log(splitChunk(readAllStandardOutput(), m_stdoutDecoder, m_stdoutPending), MessageLevel::StandardOutput);
}

void LoggedProcess::on_stdErr()
{
    emit log(splitChunk(readAllStandardError(), m_stderrDecoder, m_stderrPending), MessageLevel::StandardError);
}

void LoggedProcess::flushPending()
{
    if (!m_stdoutPending.isEmpty())
        emit log({ std::exchange(m_stdoutPending, QString()) }, MessageLevel::StandardOutput);
    if (!m_stderrPending.isEmpty())
        emit log({ std::exchange(m_stderrPending, QString()) }, MessageLevel::StandardError);
}

void LoggedProcess::on_exit(int exit_code, QProcess::ExitStatus status)
{
    m_exitCode = exit_code;
    // Leftover text must be logged before the closing message and the final state.
    flushPending();
    // Checked first, since a killed process can also report CrashExit and would be logged as a
    // crash.
    if (m_killedByUser) {
        emit log({ tr("Process was killed by user.") }, MessageLevel::Error);
        setCurrentState(Aborted);
    } else if (status == QProcess::CrashExit) {
        if (exit_code == -1)
            emit log({ tr("Process crashed.") }, MessageLevel::Launcher);
        else
            emit log({ tr("Process crashed with exitcode %1.").arg(exit_code) }, MessageLevel::Launcher);
        setCurrentState(Crashed);
    } else {
        emit log({ tr("Process exited with code %1.").arg(exit_code) }, MessageLevel::Launcher);
        setCurrentState(Finished);
    }
}

void LoggedProcess::on_error(QProcess::ProcessError error)
{
    // QProcess emits no finished signal after a failed start, so the closing state has to be set
    // here; a crash reaches on_exit.
    if (error != QProcess::FailedToStart)
        return;
    emit log({ tr("The process failed to start: %1").arg(errorString()) }, MessageLevel::Fatal);
    setCurrentState(FailedToStart);
}

void LoggedProcess::on_stateChange(QProcess::ProcessState state)
{
    switch (state) {
        case QProcess::Starting:
            if (m_state != Idle)
                qWarning() << "Wrong state change for process from state" << int(m_state) << "to" << int(Starting);
            setCurrentState(Starting);
            break;
        case QProcess::Running:
            if (m_state != Starting)
                qWarning() << "Wrong state change for process from state" << int(m_state) << "to" << int(Running);
            setCurrentState(Running);
            break;
        // This does not tell how the process ended, so on_exit and on_error choose the closing
        // state.
        case QProcess::NotRunning:
            break;
    }
}

void LoggedProcess::setCurrentState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void LoggedProcess::kill()
{
    m_killedByUser = true;
    QProcess::kill();
}
