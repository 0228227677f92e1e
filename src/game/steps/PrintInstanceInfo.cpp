#include "game/steps/PrintInstanceInfo.h"

#include "game/launch/LaunchTask.h"
#include "game/steps/LaunchStepServices.h"
#include "instances/BaseInstance.h"

#include <QSysInfo>

void PrintInstanceInfo::executeTask()
{
    LaunchStepServices* services = LaunchStepServices::get();
    QStringList system;
    system << QString();
    system << QStringLiteral("OS: ") +
                  QStringLiteral("%1 | %2 | %3").arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion());
    system << QStringLiteral("CPU: ") + services->cpuName();
    system << QStringLiteral("RAM: %1 MiB (available: %2 MiB)").arg(services->totalRamMiB()).arg(services->availableRamMiB());
    system << services->gpuNames();
    system << QString();
    emit logLines(system, MessageLevel::Launcher);
    emit logLines(m_parent->instance()->launchDescription(m_session, m_target), MessageLevel::Launcher);
    emitSucceeded();
}
