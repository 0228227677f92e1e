/*
 * Judges an address by its text alone, without resolving it: length, forbidden characters, overall
 * shape, then the port range.
 */
#include "features/ServerAddressCheck.h"

#include <QRegularExpression>

namespace Quorvale::Features {

bool isValidServerAddress(const QString& address)
{
    if (address.size() > 260)
        return false;
    static const QRegularExpression forbidden(QStringLiteral("[\\s/@?#]"));
    // Has to precede the shape pattern, whose $ would also match before a final line feed.
    if (address.contains(forbidden))
        return false;
    static const QRegularExpression shape(
        QStringLiteral("^(?:[a-zA-Z0-9](?:[a-zA-Z0-9.-]*[a-zA-Z0-9])?|\\[[0-9a-fA-F:]+\\])(?::([0-9]{1,5}))?$"));
    const QRegularExpressionMatch match = shape.match(address);
    if (!match.hasMatch())
        return false;
    const QString port = match.captured(1);
    if (!port.isEmpty()) {
        // At most five digits get here, so toInt cannot overflow; 65535 passes, 0 and 65536 do
        // not.
        const int value = port.toInt();
        if (value < 1 || value > 65535)
            return false;
    }
    return true;
}

}  // namespace Quorvale::Features
