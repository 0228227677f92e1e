#pragma once

#include "launch/LaunchStep.h"

// Runs any task as a step: asks for its progress to be shown and starts it
// on the go-ahead.
class TaskStepWrapper : public LaunchStep {
    Q_OBJECT
public:
    TaskStepWrapper(LaunchTask* parent, Task::Ptr task);

    bool canAbort() const override;
    bool holdsTaskForTests() const { return static_cast<bool>(m_task); }

public slots:
    bool abort() override;
    void proceed() override;

private slots:
    void updateFinished();

protected:
    void executeTask() override;

private:
    Task::Ptr m_task;
};
