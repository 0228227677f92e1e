#include "game/MinecraftLoadAndCheck.h"

#include "game/ComponentUpdateTask.h"
#include "game/GameServices.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"

MinecraftLoadAndCheck::MinecraftLoadAndCheck(MinecraftInstance* instance, Net::Mode netmode)
    : Task(true), m_instance(instance), m_netmode(netmode)
{}

void MinecraftLoadAndCheck::executeTask()
{
    PackProfile* components = m_instance->getPackProfile();
    if (auto reloaded = components->reload(m_netmode); !reloaded) {
        emitFailed(reloaded.error());
        return;
    }
    m_task = components->getCurrentTask();
    if (!m_task) {
        // The resolution may have ended inside reload(): a failure there is
        // the launch's failure, never a success.
        if (const QString failure = components->lastUpdateFailure(); !failure.isEmpty()) {
            emitFailed(failure);
            return;
        }
        checkResolved();
        return;
    }
    connect(m_task.get(), &Task::succeeded, this, &MinecraftLoadAndCheck::checkResolved);
    connect(m_task.get(), &Task::failed, this, &MinecraftLoadAndCheck::emitFailed);
    connect(m_task.get(), &Task::aborted, this, &MinecraftLoadAndCheck::emitAborted);
    mirrorTask(m_task.get());
}

// A component's version is known only once the list is resolved, so the pin
// is checked after the resolution, never on a freshly created list.
void MinecraftLoadAndCheck::checkResolved()
{
    if (const QString refusal = GameServices::get()->validateLaunchProfile(m_instance->getPackProfile()); !refusal.isEmpty()) {
        emitFailed(refusal);
        return;
    }
    emitSucceeded();
}

bool MinecraftLoadAndCheck::canAbort() const
{
    return m_task ? m_task->canAbort() : true;
}

bool MinecraftLoadAndCheck::abort()
{
    if (m_task && m_task->canAbort())
        return m_task->abort();
    return Task::abort();
}
