/*
 * Gathers a description of the machine and of the instance and hands it to the launch log as one
 * block of lines. The instance is asked before the worker starts; the system, processor, memory
 * and graphics are read on the worker.
 */
#include "game/steps/PrintInstanceInfo.h"

#include "launch/LaunchTask.h"
#include "game/steps/LaunchStepServices.h"
#include "instances/BaseInstance.h"

#include <QSysInfo>

void PrintInstanceInfo::executeTask()
{
    // The description reads the instance's models, so it is made here; the
    // machine's lines come first in the log all the same.
    const QStringList description = m_parent->instance()->launchDescription(m_session, m_target);
    LaunchStepServices* services = LaunchStepServices::get();
    runOnWorker([services, description](const Cancelled& cancelled) -> Outcome {
        QStringList lines;
        lines << QString();
        lines << QStringLiteral("OS: ") +
                     QStringLiteral("%1 | %2 | %3").arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion());
        lines << QStringLiteral("CPU: ") + services->cpuName();
        lines << QStringLiteral("RAM: %1 MiB (available: %2 MiB)").arg(services->totalRamMiB()).arg(services->availableRamMiB());
        // The last point to stop before the graphics query, the slow part; a cancelled run returns
        // no lines at all.
        if (cancelled())
            return {};
        lines << services->gpuNames();
        lines << QString();
        lines << description;
        Outcome outcome;
        outcome.lines = lines;
        return outcome;
    });
}
