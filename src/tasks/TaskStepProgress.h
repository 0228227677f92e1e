#pragma once

#include <QMetaType>
#include <QString>
#include <QUuid>

enum class TaskStepState : qint32 { Waiting = 0, Running = 1, Failed = 2, Succeeded = 3 };

// Progress of one step (one subtask) as it travels up through nested tasks to a view.
struct TaskStepProgress {
    TaskStepProgress() : uid(QUuid::createUuid()) {}
    explicit TaskStepProgress(const QUuid& stepUid) : uid(stepUid) {}

    QUuid uid;
    qint64 current = 0;
    qint64 total = -1;
    qint64 oldCurrent = 0;
    qint64 oldTotal = -1;
    QString status;
    QString details;
    TaskStepState state = TaskStepState::Waiting;

    bool isDone() const { return state == TaskStepState::Failed || state == TaskStepState::Succeeded; }

    // Stores a new progress pair, keeping the previous one, and marks the step running.
    void update(qint64 newCurrent, qint64 newTotal)
    {
        oldCurrent = current;
        oldTotal = total;
        current = newCurrent;
        total = newTotal;
        state = TaskStepState::Running;
    }
};

Q_DECLARE_METATYPE(TaskStepProgress)
Q_DECLARE_METATYPE(TaskStepState)
