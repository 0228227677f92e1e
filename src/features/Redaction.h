#pragma once

#include <QString>

namespace Quorvale::Features {

// The text with personal and secret data replaced by markers: the home
// folder, credential assignments, web tokens, e-mail and IP addresses, UUIDs
// and long hexadecimal identifiers.
QString redact(QString text);

// The home folder rule alone, for a given home path: replaced only where a
// path component ends, so "/home/al" stays inside "/home/alice". An empty
// home or "/" replaces nothing.
QString redactHome(QString text, const QString& home);

}  // namespace Quorvale::Features
