/*
 * Splits a typed server address into host and port, or takes the text as a world name. Colons are
 * ambiguous in IPv6 addresses, so brackets are handled before the plain split is trusted.
 */
#include "launch/MinecraftTarget.h"

#include <QStringList>

MinecraftTarget MinecraftTarget::parse(const QString& fullAddress, bool useWorld)
{
    MinecraftTarget target;
    if (useWorld) {
        target.world = fullAddress;
        target.port = 0;
        return target;
    }

    QStringList parts = fullAddress.split(QLatin1Char(':'));
    // "[::1]:25570" gives host "::1" and port text "25570".
    if (fullAddress.startsWith(QLatin1Char('['))) {
        const qsizetype close = fullAddress.indexOf(QLatin1Char(']'));
        if (close >= 0) {
            const QString host = fullAddress.mid(1, close - 1);
            const QString rest = fullAddress.mid(close + 1).trimmed();
            if (rest.startsWith(QLatin1Char(':')) && !host.isEmpty())
                parts = QStringList{ host, rest.mid(1) };
            else
                parts = QStringList{ host };
        }
    }
    // More than one colon without brackets, as in "::1", means the whole text is the host.
    if (parts.size() > 2)
        parts = QStringList{ fullAddress };

    target.address = parts.first();
    target.port = 25565;
    if (parts.size() > 1) {
        bool ok = false;
        const uint port = parts.at(1).toUInt(&ok, 10);
        // A port that is no number or exceeds 65535 leaves the default in place.
        if (ok && port <= 65535)
            target.port = quint16(port);
    }
    return target;
}
