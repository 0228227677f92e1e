#include "application/ApplicationLaunchServices.h"

#include "application/Application.h"
#include "quorvale/shell/Notices.h"
#include "ui/instance/InstanceWindow.h"
#include "quorvale/tools/LaunchRecovery.h"

QNetworkAccessManager* ApplicationLaunchServices::network()
{
    return m_application->network();
}

AccountList* ApplicationLaunchServices::accounts()
{
    return m_application->accounts();
}

SettingsObject* ApplicationLaunchServices::globalSettings()
{
    return m_application->settings();
}

void ApplicationLaunchServices::notify(const QString& category, const QString& title, const QString& message)
{
    Quorvale::Features::notify(category, title, message);
}

void ApplicationLaunchServices::showInstanceWindow(BaseInstance* instance)
{
    m_application->showInstanceWindow(instance);
}

bool ApplicationLaunchServices::isInstanceWindow(QWidget* widget)
{
    return qobject_cast<InstanceWindow*>(widget) != nullptr;
}

void ApplicationLaunchServices::showLaunchRecovery(QWidget* parent, MinecraftInstance* instance, const QString& reason)
{
    Quorvale::showLaunchRecovery(parent, instance, reason);
}

void ApplicationLaunchServices::showGlobalSettings(QWidget* parent, const QString& page)
{
    m_application->showGlobalSettings(parent, page);
}
