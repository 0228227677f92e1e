#pragma once

#include <QString>

class QSystemTrayIcon;

namespace Quorvale {
class ShellServices;
}

namespace Quorvale::Features {

// A tray notice of the category, unless the category is switched off in the
// "Notifications" store or the desktop has no system tray. The one tray
// icon hides 10 s after the latest notice. The shell's services say whether
// there is a tray and show the notice on it. GUI thread only.
void notify(ShellServices* shell, const QString& category, const QString& title, const QString& message);

// The process-wide tray icon, null before the first notice.
QSystemTrayIcon* noticeTrayForTests();

}  // namespace Quorvale::Features
