#pragma once

#include "tasks/ConcurrentTask.h"

// Runs its subtasks one after another in the order added; the first failure fails
// the whole task at once and the rest are never started.
class SequentialTask : public ConcurrentTask {
    Q_OBJECT
public:
    explicit SequentialTask(QString taskName = QString());

protected slots:
    void subTaskFailed(Task::Ptr task, const QString& msg) override;

protected:
    void updateState() override;
};
