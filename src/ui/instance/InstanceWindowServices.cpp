/*
 * Neutral default answers: launch and stop requests report failure, showing the main window does
 * nothing, and settings come from the instance layer.
 */
#include "ui/instance/InstanceWindowServices.h"

#include "instances/InstanceServices.h"

#include <QDesktopServices>
#include <QDir>

bool InstanceWindowServices::launch(BaseInstance*)
{
    return false;
}

bool InstanceWindowServices::kill(BaseInstance*, std::function<void(bool)>)
{
    // The callback is dropped uncalled, so the false result is the only answer a caller gets.
    return false;
}

void InstanceWindowServices::showMainWindow() {}

SettingsObject* InstanceWindowServices::globalSettings()
{
    return InstanceServices::get()->settings();
}

LogModel* InstanceWindowServices::launcherLogModel()
{
    return nullptr;
}

QString InstanceWindowServices::dataFolder()
{
    return QDir::currentPath();
}

void InstanceWindowServices::openPath(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void InstanceWindowServices::openUrl(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}
