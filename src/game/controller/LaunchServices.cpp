/*
 * Gives a launch neutral results when the application has installed no services: null accounts and
 * settings, which callers have to check for, an invalid colour and no windows.
 */
#include "game/controller/LaunchServices.h"

#include "net/Environment.h"

#include <QMetaObject>
#include <QObject>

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

void LaunchServices::showGlobalSettings(QObject*, const QString&, QObject* context, std::function<void()> done)
{
    // No dialog opens, yet `done` is still queued, so a caller waiting for the settings to close
    // goes on.
    if (context && done)
        QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
}

void LaunchServices::showInstanceWindow(BaseInstance*) {}

bool LaunchServices::isInstanceWindow(QObject*)
{
    return false;
}

QColor LaunchServices::accentColor()
{
    return {};
}

void LaunchServices::showLaunchRecovery(QObject*, MinecraftInstance*, const QString&) {}

void LaunchServices::notify(const QString&, const QString&, const QString&) {}
