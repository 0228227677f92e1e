#pragma once

#include <QString>

class QSystemTrayIcon;

namespace Quorvale::Features {

// A tray notice of the category, unless the category is switched off in the
// "Notifications" store or the desktop has no system tray. The one tray
// icon hides 10 s after the latest notice. GUI thread only.
void notify(const QString& category, const QString& title, const QString& message);

// The process-wide tray icon, null before the first notice.
QSystemTrayIcon* noticeTray();

}  // namespace Quorvale::Features
