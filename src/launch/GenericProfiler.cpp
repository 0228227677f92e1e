/*
 * Emits readyToLaunch within the begin call itself, with the game's process id, or -1 without a
 * launch task.
 */
#include "launch/GenericProfiler.h"

#include "launch/LaunchTask.h"

void GenericProfiler::beginProfilingImpl(LaunchTask* process)
{
    emit readyToLaunch(tr("Started process: %1").arg(process ? process->processId() : -1));
}

BaseExternalTool* GenericProfilerFactory::createTool(BaseInstance* instance, QObject* parent)
{
    return new GenericProfiler(globalSettings, instance, parent);
}
