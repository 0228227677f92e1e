#pragma once

#include "tasks/Task.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <memory>

// A task made of subtasks, run in queue order with at most maxConcurrent at once.
// It ends when nothing is queued and nothing runs: succeeded when no subtask failed,
// otherwise failed with a reason built from the subtasks' reasons.
class ConcurrentTask : public Task {
    Q_OBJECT
public:
    explicit ConcurrentTask(QString taskName = QString(), int maxConcurrent = 6);
    ~ConcurrentTask() override;

    bool isMultiStep() const override;
    bool canAbort() const override;
    QList<std::shared_ptr<TaskStepProgress>> getStepProgress() const override;

    // Queues a subtask; nothing starts here. Subtasks added while running wait their turn.
    void addTask(Task::Ptr task);

public slots:
    bool abort() override;
    // Forgets every subtask, for running the container again with new ones.
    void clear();

protected slots:
    void executeTask() override;
    virtual void executeNextSubTask();

    void subTaskSucceeded(Task::Ptr task);
    virtual void subTaskFailed(Task::Ptr task, const QString& msg);
    void subTaskFinished(Task::Ptr task, TaskStepState state);
    void subTaskStatus(Task::Ptr task, const QString& msg);
    void subTaskDetails(Task::Ptr task, const QString& msg);
    void subTaskProgress(Task::Ptr task, qint64 current, qint64 total);

protected:
    void startSubTask(Task::Ptr task);
    virtual void updateState();

    // Queued, running and finished subtasks together, let-go ones included.
    int totalSize() const;
    // Finished subtasks, let-go ones included.
    int doneCount() const { return int(doneTasks.size()) + m_letGo; }
    // Whether a subtask that succeeded is let go of at once, only counted:
    // nothing of it is asked for later, and a container of thousands would
    // otherwise hold every one until it goes. Failed ones are always kept.
    virtual bool letsGoOnSuccess(Task* task) const
    {
        Q_UNUSED(task);
        return false;
    }
    // The limit in force; a limit below 1 would never start anything.
    int effectiveLimit() const;
    // Whether a slot freed by a subtask takes the next queued subtask right away, inside that
    // subtask's end signal, instead of in a later turn through executeNextSubTask. Off by
    // default: containers whose next step depends on how the last one ended decide it there.
    virtual bool startsNextAtOnce() const { return false; }
    // How many of the limit's slots the running subtasks take; a container may let a subtask
    // that only finishes up give its slot to the next one.
    virtual int slotsInUse() const { return int(runningTasks.size()); }

    QList<Task::Ptr> queue;
    QHash<Task*, Task::Ptr> runningTasks;
    QHash<Task*, Task::Ptr> doneTasks;
    QHash<Task*, Task::Ptr> failedTasks;
    QHash<Task*, Task::Ptr> succeededTasks;
    QHash<QUuid, std::shared_ptr<TaskStepProgress>> stepRecords;
    int maxConcurrent = 6;

private:
    void disconnectSubTask(Task* task);

    int m_refillDepth = 0;
    int m_letGo = 0;
};
