/*
 * Compares finished with failed subtasks whenever the next one is due, and so chooses between
 * success, another attempt and failure.
 */
#include "tasks/MultipleOptionsTask.h"

#include <QDebug>

MultipleOptionsTask::MultipleOptionsTask(QString taskName) : ConcurrentTask(std::move(taskName), 1) {}

void MultipleOptionsTask::executeNextSubTask()
{
    // With 2 done and 1 failed, one option has succeeded, and the options still queued stay
    // untried.
    if (doneTasks.size() != failedTasks.size()) {
        emitSucceeded();
        return;
    }
    if (!queue.isEmpty()) {
        ConcurrentTask::executeNextSubTask();
        return;
    }
    emitFailed(tr("All attempts have failed!"));
    qWarning() << "All attempts have failed!";
}

void MultipleOptionsTask::updateState()
{
    const int n = totalSize();
    setProgress(doneTasks.size(), n);
    setStatus(tr("Attempting task %1 out of %2")
                  .arg(QString::number(runningTasks.size() + doneTasks.size()), QString::number(n)));
}
