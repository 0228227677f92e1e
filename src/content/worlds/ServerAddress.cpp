/*
 * Splits on colons, treats a bracketed host apart, and falls back to the default port when the
 * port text is unusable.
 */
#include "content/worlds/ServerAddress.h"

#include <QStringList>

ServerAddress ServerAddress::split(const QString& address)
{
    QStringList parts = address.split(QLatin1Char(':'));
    if (address.startsWith(QLatin1Char('['))) {
        const qsizetype close = address.indexOf(QLatin1Char(']'));
        if (close >= 0) {
            const QString host = address.mid(1, close - 1);
            const QString rest = address.mid(close + 1).trimmed();
            // "[::1]:25570" gives "::1" and "25570"; "[::1]" gives the host alone.
            parts = rest.startsWith(QLatin1Char(':')) && !host.isEmpty() ? QStringList{ host, rest.mid(1) } : QStringList{ host };
        }
    }
    // More than one colon without a closed bracket, as in "::1", makes the whole text the host.
    if (parts.size() > 2)
        parts = QStringList{ address };
    ServerAddress result;
    result.host = parts.first();
    if (parts.size() > 1) {
        bool ok = false;
        const uint port = parts.at(1).toUInt(&ok, 10);
        // "host:abc" and "host:70000" both keep 25565.
        if (ok && port <= 65535)
            result.port = quint16(port);
    }
    return result;
}
