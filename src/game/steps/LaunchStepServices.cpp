/*
 * Supplies the neutral answers that apply where the application does not override a service.
 */
#include "game/steps/LaunchStepServices.h"

LaunchStepServices::~LaunchStepServices() = default;

AccountList* LaunchStepServices::accounts()
{
    return nullptr;
}

JavaInstallList* LaunchStepServices::javaInstallList()
{
    return nullptr;
}

quint64 LaunchStepServices::availableRamMiB()
{
    // Zero means unknown, which lets EnsureAvailableMemory succeed without asking.
    return 0;
}

quint64 LaunchStepServices::totalRamMiB()
{
    return 0;
}

QString LaunchStepServices::cpuName()
{
    return QStringLiteral("unknown");
}

QStringList LaunchStepServices::gpuNames()
{
    return {};
}

void LaunchStepServices::askLaunchWithLowMemory(QObject*, const QString&, QObject*, std::function<void(bool)> answer)
{
    // The callback runs before this function returns, so callers must be ready for an immediate
    // answer.
    answer(false);
}

QString LaunchStepServices::jarPath(const QString&)
{
    // LauncherPartLaunch treats an empty path as a missing jar and fails.
    return {};
}

void LaunchStepServices::closeAllWindows() {}

void LaunchStepServices::showMainWindow() {}

void LaunchStepServices::requestGameModeFor(qint64) {}
