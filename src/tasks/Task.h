#pragma once

#include "tasks/QObjectPtr.h"
#include "tasks/TaskStepProgress.h"

#include <QList>
#include <QObject>
#include <QRunnable>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>

// Base of every asynchronous job. A run starts with start() and ends exactly once
// as succeeded, failed or aborted, each end followed by finished(). A task can be
// started again after it has ended.
class Task : public QObject, public QRunnable {
    Q_OBJECT
public:
    using Ptr = shared_qobject_ptr<Task>;

    enum class State : qint32 { Inactive = 0, Running = 1, Succeeded = 2, Failed = 3, AbortedByUser = 4 };
    Q_ENUM(State)

    explicit Task(bool showDebugLog = true);
    ~Task() override;

    bool isRunning() const;
    bool isFinished() const;
    bool wasSuccessful() const;

    QString failReason() const;
    QString getStatus() const;
    QString getDetails() const;
    qint64 getProgress() const;
    // Also called detailsText and progressValue where the progress window reads them.
    QString detailsText() const { return getDetails(); }
    qint64 progressValue() const { return getProgress(); }
    qint64 getTotalProgress() const;
    QUuid getUid() const;

    virtual bool isMultiStep() const;
    virtual QStringList warnings() const;
    virtual bool canAbort() const;
    virtual QList<std::shared_ptr<TaskStepProgress>> getStepProgress() const;

    // Makes this task show another task's texts, progress and steps, now and from then on.
    void mirrorTask(Task* other);

    // How the task is named in log lines: class(name-or-address ID: uid).
    QString describe() const;

signals:
    void started();
    void progress(qint64 current, qint64 total);
    void finished();
    void succeeded();
    void aborted();
    void failed(QString reason);
    void status(QString status);
    void details(QString details);
    void warningLogged(QString warning);
    void stepProgress(const TaskStepProgress& task_progress);
    void abortStatusChanged(bool can_abort);
    void abortButtonTextChanged(QString text);

public slots:
    void run() override;
    virtual void start();
    virtual bool abort();
    void setAbortable(bool can_abort);
    void setAbortButtonText(QString text);

protected:
    // The subclass's work; called by start() with the state already Running. It must end,
    // at once or later, in exactly one of emitSucceeded, emitFailed or emitAborted.
    virtual void executeTask() = 0;

    void logWarning(const QString& line);

protected slots:
    virtual void emitSucceeded();
    virtual void emitAborted();
    virtual void emitFailed(QString reason = QString());
    virtual void propagateStepProgress(const TaskStepProgress& task_progress);

public slots:
    void setStatus(const QString& status);
    void setDetails(const QString& details);
    void setProgress(qint64 current, qint64 total);

protected:
    // Subclasses may set the state and the fail reason themselves and emit the end signals after.
    State state = State::Inactive;
    QStringList m_warnings;
    QString m_failReason;
    QString m_status;
    QString m_details;
    qint64 m_progress = 0;
    qint64 m_progressTotal = 100;
    bool showDebugLog = true;
    bool m_abortable = false;
    const QUuid uid;
};
