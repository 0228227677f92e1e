#include "game/controller/LaunchServices.h"

#include "net/Environment.h"

LaunchServices::~LaunchServices() = default;

QNetworkAccessManager* LaunchServices::network()
{
    return Net::Environment::get()->network();
}

AccountList* LaunchServices::accounts()
{
    return nullptr;
}

SettingsObject* LaunchServices::globalSettings()
{
    return nullptr;
}

void LaunchServices::showGlobalSettings(QWidget*, const QString&) {}

void LaunchServices::showInstanceWindow(BaseInstance*) {}

bool LaunchServices::isInstanceWindow(QWidget*)
{
    return false;
}

QColor LaunchServices::accentColor()
{
    return {};
}

void LaunchServices::showLaunchRecovery(QWidget*, MinecraftInstance*, const QString&) {}

void LaunchServices::notify(const QString&, const QString&, const QString&) {}
