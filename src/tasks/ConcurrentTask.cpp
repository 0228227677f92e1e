#include "tasks/ConcurrentTask.h"

#include <QMetaObject>

#include <algorithm>
#include <utility>

ConcurrentTask::ConcurrentTask(QString taskName, int maxConcurrent) : Task(true), maxConcurrent(maxConcurrent)
{
    setObjectName(taskName);
}

ConcurrentTask::~ConcurrentTask()
{
    for (auto it = runningTasks.cbegin(); it != runningTasks.cend(); ++it)
        disconnectSubTask(it.key());
}

bool ConcurrentTask::isMultiStep() const
{
    return totalSize() > 1;
}

bool ConcurrentTask::canAbort() const
{
    return true;
}

QList<std::shared_ptr<TaskStepProgress>> ConcurrentTask::getStepProgress() const
{
    return stepRecords.values();
}

void ConcurrentTask::addTask(Task::Ptr task)
{
    queue.append(task);
}

int ConcurrentTask::totalSize() const
{
    return int(queue.size() + runningTasks.size() + doneTasks.size()) + m_letGo;
}

int ConcurrentTask::effectiveLimit() const
{
    return std::max(1, maxConcurrent);
}

void ConcurrentTask::disconnectSubTask(Task* task)
{
    disconnect(task, nullptr, this, nullptr);
}

void ConcurrentTask::executeTask()
{
    // One turn takes queued subtasks until every slot is busy: an event per
    // slot would only add turns.
    QMetaObject::invokeMethod(
        this,
        [this] {
            for (int slot = 0; slot < effectiveLimit() && isRunning(); ++slot) {
                const qsizetype queued = queue.size();
                executeNextSubTask();
                // Nothing taken (slots busy, nothing left or held back): another call would do the same.
                if (queue.isEmpty() || queue.size() >= queued)
                    break;
            }
        },
        Qt::QueuedConnection);
}

void ConcurrentTask::executeNextSubTask()
{
    if (!isRunning())
        return;
    if (slotsInUse() >= effectiveLimit())
        return;
    if (!queue.isEmpty()) {
        startSubTask(queue.takeFirst());
        return;
    }
    if (!runningTasks.isEmpty())
        return;

    if (failedTasks.isEmpty()) {
        emitSucceeded();
        return;
    }
    if (failedTasks.size() == 1) {
        const QString reason = failedTasks.cbegin().value()->failReason();
        emitFailed(reason.isEmpty() ? tr("Task failed") : reason);
        return;
    }
    QStringList reasons;
    for (const auto& task : std::as_const(failedTasks)) {
        const QString reason = task->failReason();
        if (!reason.isEmpty())
            reasons.append(reason);
    }
    if (reasons.isEmpty())
        emitFailed(tr("Multiple subtasks failed"));
    else
        emitFailed(tr("Multiple subtasks failed\n%1").arg(reasons.join(QLatin1Char('\n'))));
}

void ConcurrentTask::startSubTask(Task::Ptr task)
{
    Task* sub = task.get();
    // The connections look the subtask up by address instead of holding a reference,
    // so a connection never keeps its own sender alive.
    auto lookup = [this, sub] { return runningTasks.value(sub); };

    connect(sub, &Task::succeeded, this, [this, lookup] {
        if (auto t = lookup())
            subTaskSucceeded(t);
    });
    connect(sub, &Task::failed, this, [this, lookup](const QString& reason) {
        if (auto t = lookup())
            subTaskFailed(t, reason);
    });
    connect(sub, &Task::aborted, this, [this, lookup] {
        if (auto t = lookup())
            subTaskFailed(t, QStringLiteral("Aborted"));
    });
    connect(sub, &Task::status, this, [this, lookup](const QString& text) {
        if (auto t = lookup())
            subTaskStatus(t, text);
    });
    connect(sub, &Task::details, this, [this, lookup](const QString& text) {
        if (auto t = lookup())
            subTaskDetails(t, text);
    });
    connect(sub, &Task::stepProgress, this, &Task::stepProgress);
    connect(sub, &Task::progress, this, [this, lookup](qint64 current, qint64 total) {
        if (auto t = lookup())
            subTaskProgress(t, current, total);
    });

    runningTasks.insert(sub, task);
    stepRecords.insert(sub->getUid(), std::make_shared<TaskStepProgress>(sub->getUid()));

    updateState();

    // Started in the caller's turn (executeNextSubTask runs in one of its own, a refill in the
    // end of another subtask): another hop through the event queue would leave the slot idle.
    // An observer of the state update above may have aborted or cleared the container, in
    // which case the subtask must not start.
    if (!isRunning())
        return;
    if (auto t = runningTasks.value(sub))
        t->start();
}

void ConcurrentTask::subTaskSucceeded(Task::Ptr task)
{
    subTaskFinished(task, TaskStepState::Succeeded);
}

void ConcurrentTask::subTaskFailed(Task::Ptr task, const QString& msg)
{
    Q_UNUSED(msg);
    subTaskFinished(task, TaskStepState::Failed);
}

void ConcurrentTask::subTaskFinished(Task::Ptr task, TaskStepState finalState)
{
    Task* sub = task.get();
    if (finalState == TaskStepState::Succeeded && letsGoOnSuccess(sub)) {
        // Deleted (later) once this end is handled and task goes.
        ++m_letGo;
        doneTasks.remove(sub);
        succeededTasks.remove(sub);
        failedTasks.remove(sub);
    } else {
        doneTasks.insert(sub, task);
        if (finalState == TaskStepState::Succeeded) {
            succeededTasks.insert(sub, task);
            failedTasks.remove(sub);
        } else {
            failedTasks.insert(sub, task);
            succeededTasks.remove(sub);
        }
    }
    runningTasks.remove(sub);

    TaskStepProgress last(sub->getUid());
    if (auto record = stepRecords.take(sub->getUid()))
        last = *record;
    last.state = finalState;

    disconnectSubTask(sub);

    emit stepProgress(last);
    updateState();

    // Where allowed, the freed slot is refilled at once: a hop through the event queue waits
    // behind every event already queued (replies of the other running subtasks) and leaves the
    // slot idle meanwhile. Only starting happens here; ending the container is always left to
    // a later turn, never done inside a subtask's end signal. One level deep: a subtask that
    // ends while starting goes through the queue.
    if (m_refillDepth == 0 && isRunning() && !queue.isEmpty() && slotsInUse() < effectiveLimit() &&
        startsNextAtOnce()) {
        ++m_refillDepth;
        startSubTask(queue.takeFirst());
        --m_refillDepth;
        return;
    }
    // A container that refills at once hears of every slot freed later (here, or where it
    // frees one itself): with every slot taken and more queued, a later turn would find
    // nothing to do, and each post wakes the thread's event loop once more.
    if (isRunning() && startsNextAtOnce() && !queue.isEmpty() && slotsInUse() >= effectiveLimit())
        return;
    QMetaObject::invokeMethod(this, &ConcurrentTask::executeNextSubTask, Qt::QueuedConnection);
}

void ConcurrentTask::subTaskStatus(Task::Ptr task, const QString& msg)
{
    auto record = stepRecords.value(task->getUid());
    if (!record)
        return;
    record->status = msg;
    record->state = TaskStepState::Running;
    emit stepProgress(*record);
    if (totalSize() == 1)
        setStatus(msg);
}

void ConcurrentTask::subTaskDetails(Task::Ptr task, const QString& msg)
{
    auto record = stepRecords.value(task->getUid());
    if (!record)
        return;
    record->details = msg;
    record->state = TaskStepState::Running;
    emit stepProgress(*record);
    if (totalSize() == 1)
        setDetails(msg);
}

void ConcurrentTask::subTaskProgress(Task::Ptr task, qint64 current, qint64 total)
{
    auto record = stepRecords.value(task->getUid());
    if (!record)
        return;
    record->update(current, total);
    emit stepProgress(*record);
    updateState();
    if (totalSize() == 1)
        setProgress(task->getProgress(), task->getTotalProgress());
}

void ConcurrentTask::updateState()
{
    const int n = totalSize();
    if (n <= 1) {
        if (!queue.isEmpty())
            setStatus(tr("Waiting for a task to start..."));
        else if (!runningTasks.isEmpty())
            setStatus(tr("Executing 1 task:"));
        else if (doneCount() > 0)
            setStatus(tr("Task finished."));
        else
            setStatus(tr("Please wait..."));
        return;
    }
    setProgress(doneCount(), n);
    setStatus(tr("Executing %1 task(s) (%2 out of %3 are done)")
                  .arg(QString::number(runningTasks.size()), QString::number(doneCount()), QString::number(n)));
}

bool ConcurrentTask::abort()
{
    queue.clear();

    if (runningTasks.isEmpty()) {
        // Nothing runs: end the run as aborted. A container that never started ends its
        // (empty) run here too, so an observer waiting for finished() sees a finished task.
        if (isRunning()) {
            emitAborted();
        } else if (state == State::Inactive) {
            state = State::Running;
            emitAborted();
        }
        return true;
    }

    bool allAborted = true;
    const auto running = runningTasks.values();
    for (const auto& task : running) {
        disconnect(task.get(), &Task::aborted, this, nullptr);
        // A subtask whose start is still pending has nothing to stop; it is never started.
        if (!task->isRunning())
            continue;
        if (!task->abort())
            allAborted = false;
    }
    if (!allAborted) {
        emitFailed(tr("Failed to abort all running tasks."));
        return false;
    }
    emitAborted();
    return true;
}

void ConcurrentTask::clear()
{
    // Subtasks still listed as running are leftovers of an abort; they would count against
    // the limit and keep a new run from ending, so they are dropped as well.
    for (auto it = runningTasks.cbegin(); it != runningTasks.cend(); ++it)
        disconnectSubTask(it.key());
    runningTasks.clear();
    doneTasks.clear();
    failedTasks.clear();
    succeededTasks.clear();
    queue.clear();
    stepRecords.clear();
    m_letGo = 0;
    m_progress = 0;
}
