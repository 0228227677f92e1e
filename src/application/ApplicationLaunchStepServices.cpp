#include "application/ApplicationLaunchStepServices.h"

#include "application/Application.h"
#include "application/PlatformInfo.h"
#include "ui/dialogs/CustomMessageBox.h"

#include <memory>

AccountList* ApplicationLaunchStepServices::accounts()
{
    return m_application->accounts();
}

JavaInstallList* ApplicationLaunchStepServices::javaInstallList()
{
    return m_application->javaInstallList();
}

quint64 ApplicationLaunchStepServices::availableRamMiB()
{
    return PlatformInfo::availableRamMiB();
}

quint64 ApplicationLaunchStepServices::totalRamMiB()
{
    return PlatformInfo::totalRamMiB();
}

QString ApplicationLaunchStepServices::cpuName()
{
    return PlatformInfo::cpuName();
}

QStringList ApplicationLaunchStepServices::gpuNames()
{
    return PlatformInfo::gpuNames();
}

bool ApplicationLaunchStepServices::askLaunchWithLowMemory(const QString& text)
{
    std::unique_ptr<QMessageBox> box(makeSelectableMessageBox(nullptr, QObject::tr("Low free memory"), text, QMessageBox::Warning,
                                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No));
    return box->exec() == QMessageBox::Yes;
}

QString ApplicationLaunchStepServices::jarPath(const QString& jarFile)
{
    return m_application->getJarPath(jarFile);
}

void ApplicationLaunchStepServices::closeAllWindows()
{
    QApplication::closeAllWindows();
}
