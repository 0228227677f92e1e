/*
 * Runs a child task that fills a staging folder, then commits the result to the instance list. The
 * child's success leads to childSucceeded, which checks the staged files and commits them; an
 * override is first laid over the installed folder on a worker and then returns to that same
 * method. A commit that may work later is repeated from a timer with growing waits. When the child
 * fails or is aborted, the staging folder is deleted before this task ends.
 */
#include "instances/InstanceStaging.h"

#include "core/DeletePathTask.h"
#include "core/FileSystem.h"
#include "core/FreedMemory.h"
#include "core/RunOnWorker.h"
#include "instances/InstanceList.h"
#include "instances/InstanceTask.h"
#include "instances/StagingPolicy.h"

#include <QDebug>

#include <algorithm>

// Returns the present value and prepares the next one, kept within the range. With current 4,
// factor 2 and a range of 1 to 16, the draws are 4, 8, 16, 16.
quint32 BackoffSeries::draw()
{
    const quint32 value = current;
    current = std::clamp(current * factor, minimum, maximum);
    return value;
}

InstanceStaging::InstanceStaging(InstanceList* parent, InstanceTask* child, SettingsObject* settings)
    : Task(true), m_parent(parent), m_backoff{ 1, minBackoff, maxBackoff, 2 }, m_child(child)
{
    // A failure here leaves the path null, which executeTask reports, as a constructor cannot fail
    // the task. The child's target root must be set before it is wrapped.
    m_stagingPath = parent->getStagedInstancePath(child->targetRoot());
    m_child->setStagingPath(m_stagingPath);
    m_child->setParentSettings(settings);

    connect(m_child.get(), &Task::succeeded, this, &InstanceStaging::childSucceeded);
    connect(m_child.get(), &Task::failed, this, &InstanceStaging::childFailed);
    connect(m_child.get(), &Task::aborted, this, &InstanceStaging::childAborted);
    connect(m_child.get(), &Task::status, this, &Task::setStatus);
    connect(m_child.get(), &Task::details, this, &Task::setDetails);
    connect(m_child.get(), &Task::progress, this, &Task::setProgress);
    connect(m_child.get(), &Task::stepProgress, this, &InstanceStaging::propagateStepProgress);
    connect(m_child.get(), &Task::abortStatusChanged, this, &Task::setAbortable);
    connect(m_child.get(), &Task::abortButtonTextChanged, this, &Task::setAbortButtonText);
    // A retry runs the whole of childSucceeded again, including the check of the staged files.
    connect(&m_backoffTimer, &QTimer::timeout, this, &InstanceStaging::childSucceeded);
}

InstanceStaging::~InstanceStaging()
{
    // An install of thousands of files leaves as many small blocks freed.
    releaseFreedMemorySoon();
}

QStringList InstanceStaging::warnings() const
{
    return m_child ? m_child->warnings() : QStringList();
}

bool InstanceStaging::canAbort() const
{
    return m_child && m_child->canAbort();
}

bool InstanceStaging::abort()
{
    if (!canAbort())
        return false;
    return m_child->abort();
}

void InstanceStaging::executeTask()
{
    if (m_stagingPath.isNull()) {
        emitFailed(tr("Could not create staging folder"));
        return;
    }
    m_child->start();
}

void InstanceStaging::childSucceeded()
{
    // A timer tick can still arrive after the task has ended; it must not commit anything.
    if (!isRunning()) {
        m_backoffTimer.stop();
        return;
    }
    if (const QString problem = StagingPolicy::get()->validate(m_stagingPath); !problem.isEmpty()) {
        childFailed(problem);
        return;
    }
    // Once the files are in place this is skipped, so a later retry repeats only the commit and
    // not the copy.
    if (m_child->shouldOverride() && !m_filesInPlace) {
        overrideOnWorker();
        return;
    }

    // The child is passed twice, once as the name and once as the task.
    const auto result =
        m_parent->tryCommitStagedInstance(m_stagingPath, *m_child, m_child->group(), *m_child, m_filesInPlace, &m_instanceId);
    if (result == InstanceList::CommitResult::Committed) {
        m_backoffTimer.stop();
        // Done once the instance's group is on the disk too.
        m_parent->whenGroupListSaved(this, [this](bool) {
            // The save may finish after this task has ended, and a second result must not be
            // emitted.
            if (isRunning())
                emitSucceeded();
        });
        return;
    }
    if (result == InstanceList::CommitResult::Refused) {
        refuseCommit();
        return;
    }
    retryCommit();
}

void InstanceStaging::refuseCommit()
{
    // Waiting cannot help: the target root is gone or no folder name is free.
    m_backoffTimer.stop();
    emitFailed(tr("Failed to commit instance: its instance folder is no longer available."));
}

void InstanceStaging::retryCommit()
{
    const quint32 wait = m_backoff.draw();
    // Drawing the maximum ends the retries; that wait itself is never used.
    if (wait != maxBackoff) {
        qDebug() << "Failed to commit instance" << m_child->name() << "Initiating backoff:" << wait;
        // The step is at least 1 ms: a wait of 4 with a step of 0 gives 4 ms, with a step of 50 it
        // gives 200 ms.
        m_backoffTimer.start(static_cast<int>(wait) * std::max(1, StagingPolicy::get()->backoffStepMs()));
        return;
    }
    m_backoffTimer.stop();
    emitFailed(tr("Failed to commit instance, even after multiple retries. It is being blocked by something."));
}

void InstanceStaging::overrideOnWorker()
{
    const QString destination = m_parent->overrideDestination(*m_child);
    if (destination.isEmpty()) {
        refuseCommit();
        return;
    }
    // An update of a few hundred megabytes takes seconds to copy: a worker
    // lays the staged files over the installed folder, then the commit
    // goes on here.
    m_backoffTimer.stop();
    runOnWorker(
        this, [destination, staging = m_stagingPath] { return FS::overrideFolder(destination, staging); },
        [this](bool laid) {
            if (!laid) {
                qWarning() << "Failed to override" << m_stagingPath << "to" << m_parent->overrideDestination(*m_child);
                retryCommit();
                return;
            }
            // Must be set before the call below, which would otherwise start the override again.
            m_filesInPlace = true;
            childSucceeded();
        });
}

// Also called when the staged files do not pass the check, so both cases clear the folder.
void InstanceStaging::childFailed(const QString& reason)
{
    m_backoffTimer.stop();
    removeStagingThen([this, reason] { emitFailed(reason); });
}

void InstanceStaging::childAborted()
{
    m_backoffTimer.stop();
    removeStagingThen([this] { emitAborted(); });
}

// Without a staging folder the end follows at once. Otherwise it waits for finished, not
// succeeded, so the task also ends when the deletion fails.
void InstanceStaging::removeStagingThen(std::function<void()> end)
{
    if (m_stagingPath.isEmpty()) {
        end();
        return;
    }
    // A pack of a few hundred megabytes takes seconds to delete: a worker
    // does it, and the task ends once the folder is gone.
    m_cleanup = std::make_unique<DeletePathTask>(QStringList{ m_stagingPath });
    connect(m_cleanup.get(), &Task::finished, this, std::move(end));
    m_cleanup->start();
}
