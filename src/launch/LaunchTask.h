#pragma once

#include "tasks/QObjectPtr.h"
#include "tasks/Task.h"
#include "launch/Log4jEventReader.h"
#include "launch/LogModel.h"
#include "launch/MessageLevel.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class BaseInstance;
class LaunchStep;

using LogModelPtr = shared_qobject_ptr<LogModel>;

// One launch of an instance: an ordered chain of steps run one after the
// other, with one levelled, censored log for everything they print. The chain
// holds at a step's request for the go-ahead or for its progress to be shown.
class LaunchTask : public Task {
    Q_OBJECT
public:
    enum class Phase : int { Idle = 0, Running = 1, Waiting = 2, Failed = 3, Aborted = 4, Finished = 5 };
    Q_ENUM(Phase)

    // Marks the instance running.
    static std::unique_ptr<LaunchTask> create(BaseInstance* instance);
    ~LaunchTask() override;

    BaseInstance* instance() const { return m_instance; }
    Phase phase() const { return m_phase; }

    void appendStep(shared_qobject_ptr<LaunchStep> step);
    void prependStep(shared_qobject_ptr<LaunchStep> step);
    QList<shared_qobject_ptr<LaunchStep>> steps() const { return m_steps; }
    // Whether the chain got as far as the step that starts the game.
    bool reachedTheGame() const;

    // The command split into arguments, with the instance's environment
    // variables expanded.
    QStringList splitCommand(const QString& command) const;

    void proceed();

    // The window the launch was asked from: the steps' questions open over it.
    void setPromptWindow(QObject* window) { m_promptWindow = window; }
    QObject* promptWindow() const { return m_promptWindow; }

    qint64 processId() const { return m_processId; }
    void setProcessId(qint64 pid) { m_processId = pid; }

    void setCensorFilter(const QMap<QString, QString>& filter);
    QString censorText(QString text) const;

    // Made on first request with the instance's console limits.
    LogModelPtr getLogModel();

    bool canAbort() const override;

signals:
    void readyForLaunch();
    void requestProgress(Task* task);

public slots:
    bool abort() override;
    void onLogLines(const QStringList& lines, MessageLevel defaultLevel = MessageLevel::Launcher);
    void onLogLine(QString line, MessageLevel defaultLevel = MessageLevel::Launcher);
    void onReadyForLaunch();
    void onStepFinished();
    void onProgressReportingRequested();

protected:
    void executeTask() override;

protected slots:
    void emitSucceeded() override;
    void emitFailed(QString reason) override;

private:
    explicit LaunchTask(BaseInstance* instance);

    void finishChain(bool successful, const QString& reason);
    bool feedLog4jReader(const QString& line, MessageLevel level);
    void appendLine(MessageLevel level, QString line);
    // The level of the newest line, counting those not yet in the model.
    MessageLevel lastLineLevel() const;

    BaseInstance* m_instance = nullptr;
    LogModelPtr m_logModel;
    QList<shared_qobject_ptr<LaunchStep>> m_steps;
    QMap<QString, QString> m_censorFilter;
    int m_currentStep = -1;
    Phase m_phase = Phase::Idle;
    qint64 m_processId = -1;
    QPointer<QObject> m_promptWindow;
    Log4jEventReader m_stdoutReader;
    Log4jEventReader m_stderrReader;
    // Lines of the output being routed, put into the model together.
    QList<LogModel::Line> m_pendingLines;
    bool m_collectingLines = false;
};
