#pragma once

#include "core/Installable.h"

#include <QString>

class AccountList;
class QSystemTrayIcon;

namespace Quorvale {

// What the shell's services and widgets need of the running program. The
// default takes the working folder as the data folder (the application
// enters it at start-up), the game layer's account list and the desktop's
// system tray; tests install their own.
class ShellServices : public Installable<ShellServices> {
public:
    virtual ~ShellServices();

    virtual QString dataRoot();
    // The program's accounts, or null.
    virtual AccountList* accounts();
    // Whether the desktop offers a system tray.
    virtual bool systemTrayAvailable();
    // Shows one notice on the tray icon.
    virtual void showTrayMessage(QSystemTrayIcon* tray, const QString& title, const QString& message);
};

}  // namespace Quorvale
