#pragma once

#include <QString>

namespace Quorvale::Features {

// The text with personal and secret data replaced by markers: the home
// folder, credential assignments, web tokens, e-mail and IP addresses, UUIDs
// and long hexadecimal identifiers.
QString redact(QString text);

// A tray notice of the category, unless the category is switched off in the
// "Notifications" store or the desktop has no system tray.
void notify(const QString& category, const QString& title, const QString& message);

}  // namespace Quorvale::Features
