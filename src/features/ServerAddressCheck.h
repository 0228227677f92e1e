#pragma once

#include <QString>

namespace Quorvale::Features {

// Whether the text may be stored, watched, collected or offered as a game
// server address: a host name or a bracketed IPv6 address, optionally with a
// port from 1 to 65535, at most 260 characters.
bool isValidServerAddress(const QString& address);

}  // namespace Quorvale::Features
