#pragma once

#include "launch/MessageLevel.h"

#include <QProcess>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringList>

// A child process whose output becomes log lines and whose life is a small
// state machine with readable messages.
class LoggedProcess : public QProcess {
    Q_OBJECT
public:
    enum State { Idle = 0, Starting = 1, FailedToStart = 2, Running = 3, Finished = 4, Crashed = 5, Aborted = 6 };
    Q_ENUM(State)

    explicit LoggedProcess(QStringConverter::Encoding encoding = QStringConverter::System, QObject* parent = nullptr);
    ~LoggedProcess() override;

    State currentState() const { return m_state; }
    int exitCode() const { return m_exitCode; }
    // The child keeps running when this object is destroyed.
    void setLeaveRunning(bool leaveRunning) { m_leaveRunning = leaveRunning; }

signals:
    void log(QStringList lines, MessageLevel level);
    void stateChanged(LoggedProcess::State state);

public slots:
    void kill();

private slots:
    void on_stdErr();
    void on_stdOut();
    void on_exit(int exit_code, QProcess::ExitStatus status);
    void on_error(QProcess::ProcessError error);
    void on_stateChange(QProcess::ProcessState state);

private:
    // Each stream keeps its own text after its last line feed.
    QStringList splitChunk(const QByteArray& bytes, QStringDecoder& decoder, QString& pending);
    // Text a stream left without a final line feed, logged when the process ends.
    void flushPending();
    void setCurrentState(State state);

    QStringDecoder m_stderrDecoder;
    QStringDecoder m_stdoutDecoder;
    QString m_stdoutPending;
    QString m_stderrPending;
    State m_state = Idle;
    int m_exitCode = 0;
    bool m_killedByUser = false;
    bool m_leaveRunning = false;
};

Q_DECLARE_METATYPE(LoggedProcess::State)
