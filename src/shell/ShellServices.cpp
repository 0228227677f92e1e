/*
 * Answers from the running process: its working folder, the game layer's accounts and the
 * desktop's system tray.
 */
#include "shell/ShellServices.h"

#include "game/GameServices.h"

#include <QDir>
#include <QSystemTrayIcon>

namespace Quorvale {

ShellServices::~ShellServices() = default;

QString ShellServices::dataRoot()
{
    // Read at each call, so a later change of the working folder shows here.
    return QDir::currentPath();
}

AccountList* ShellServices::accounts()
{
    return GameServices::get()->accounts();
}

bool ShellServices::systemTrayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void ShellServices::showTrayMessage(QSystemTrayIcon* tray, const QString& title, const QString& message)
{
    tray->showMessage(title, message, QSystemTrayIcon::Information, 6000);
}

}  // namespace Quorvale
