/*
 * Wraps the pack processor in a task: the constructor stores the inputs, and executeTask() hands
 * them over and lets the processor's verdict end the task.
 */
#include "modpacks/technic/TechnicProcessTask.h"

#include "modpacks/technic/TechnicPackProcessor.h"

namespace Technic {

TechnicProcessTask::TechnicProcessTask(SettingsObject* globalSettings, QString instanceName, QString iconKey,
                                       QString stagingPath, QString minecraftVersion, bool isSolder)
    : m_globalSettings(globalSettings),
      m_instanceName(std::move(instanceName)),
      m_iconKey(std::move(iconKey)),
      m_stagingPath(std::move(stagingPath)),
      m_minecraftVersion(std::move(minecraftVersion)),
      m_isSolder(isSolder)
{}

void TechnicProcessTask::executeTask()
{
    setStatus(tr("Processing the Technic pack"));
    // The processor can live on the stack because run() does all its work before returning. The
    // connections must be made first, as the verdict is emitted during that call.
    TechnicPackProcessor processor;
    connect(&processor, &TechnicPackProcessor::succeeded, this, &TechnicProcessTask::emitSucceeded);
    connect(&processor, &TechnicPackProcessor::failed, this, &TechnicProcessTask::emitFailed);
    processor.run(m_globalSettings, m_instanceName, m_iconKey, m_stagingPath, m_minecraftVersion, m_isSolder);
}

}  // namespace Technic
