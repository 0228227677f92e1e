#include "application/ApplicationLaunchServices.h"

#include "application/Application.h"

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
