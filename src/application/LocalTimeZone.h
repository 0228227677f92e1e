#pragma once

#include <QByteArray>
#include <QString>

namespace LocalTimeZone {

// The name of the system's zone ("Europe/Berlin") when the local time link
// points into the zone folder at a zone that folder holds; empty otherwise.
QByteArray nameFromLink(const QString& localtimeLink = QStringLiteral("/etc/localtime"),
                        const QString& zoneFolder = QStringLiteral("/usr/share/zoneinfo"));

// Sets TZ to that name when TZ is unset. Qt turns file times into local time on
// each comparison, and with TZ unset the C library reads the zone file again
// every time: sorting a folder of thousands of screenshots by date held the
// window. Children inherit a plain zone name, which the game's Java reads too.
void nameProcessZone();

}  // namespace LocalTimeZone
