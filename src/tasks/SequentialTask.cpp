/*
 * Limits ConcurrentTask to one subtask at a time and makes a subtask's failure end the whole run.
 */
#include "tasks/SequentialTask.h"

#include <QDebug>

SequentialTask::SequentialTask(QString taskName) : ConcurrentTask(std::move(taskName), 1) {}

void SequentialTask::subTaskFailed(Task::Ptr task, const QString& msg)
{
    qWarning() << msg;
    ConcurrentTask::subTaskFailed(task, msg);
    // Comes last, because it ends the run and its listeners may react at once.
    emitFailed(msg);
}

void SequentialTask::updateState()
{
    const int n = totalSize();
    setProgress(doneTasks.size(), n);
    setStatus(tr("Executing task %1 out of %2")
                  .arg(QString::number(runningTasks.size() + doneTasks.size()), QString::number(n)));
}
