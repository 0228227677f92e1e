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
    if (const QString refusal = GameServices::get()->validateLaunchProfile(components); !refusal.isEmpty()) {
        emitFailed(refusal);
        return;
    }
    m_task = components->getCurrentTask();
    if (!m_task) {
        emitSucceeded();
        return;
    }
    connect(m_task.get(), &Task::succeeded, this, &MinecraftLoadAndCheck::emitSucceeded);
    connect(m_task.get(), &Task::failed, this, &MinecraftLoadAndCheck::emitFailed);
    connect(m_task.get(), &Task::aborted, this, &MinecraftLoadAndCheck::emitAborted);
    mirrorTask(m_task.get());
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
