/*
 * Hands the step's outcome over to an inner task. Execution only connects and asks for progress
 * display; proceed() starts the task, and its finished signal ends the step and releases it.
 */
#include "launch/TaskStepWrapper.h"

TaskStepWrapper::TaskStepWrapper(LaunchTask* parent, Task::Ptr task) : LaunchStep(parent), m_task(std::move(task)) {}

void TaskStepWrapper::executeTask()
{
    if (!m_task) {
        emitFailed(tr("Instance update failed because: %1\n\n").arg(tr("Nothing to run")));
        return;
    }
    connect(m_task.get(), &Task::finished, this, &TaskStepWrapper::updateFinished);
    mirrorTask(m_task.get());
    emit progressReportingRequest();
}

void TaskStepWrapper::proceed()
{
    // A repeated go-ahead does not start the task twice.
    if (m_task && !m_task->isRunning() && !m_task->isFinished())
        m_task->start();
}

void TaskStepWrapper::updateFinished()
{
    if (!m_task)
        return;
    if (m_task->wasSuccessful()) {
        m_task.reset();
        emitSucceeded();
        return;
    }
    // The reason is read before the reset, which gives up the pointer it comes from.
    const QString reason = tr("Instance update failed because: %1\n\n").arg(m_task->failReason());
    m_task.reset();
    emit logLine(reason, MessageLevel::Fatal);
    emitFailed(reason);
}

bool TaskStepWrapper::canAbort() const
{
    return m_task ? m_task->canAbort() : true;
}

bool TaskStepWrapper::abort()
{
    if (m_task && m_task->canAbort())
        return m_task->abort();
    return Task::abort();
}
