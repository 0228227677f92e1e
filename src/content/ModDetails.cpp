/*
 * Splits a licence text at spaces, takes the web addresses out, and keeps the remaining words as
 * name and description.
 */
#include "content/ModDetails.h"

#include <QUrl>

ModLicense::ModLicense(const QString& license)
{
    QStringList parts = license.split(QLatin1Char(' '));
    QStringList urlParts;
    for (const QString& part : parts) {
        QUrl parsed(part, QUrl::TolerantMode);
        if (part.startsWith(QLatin1Char('(')) && part.endsWith(QLatin1Char(')')))
            parsed = QUrl(part.mid(1, part.size() - 2), QUrl::TolerantMode);
        if (parsed.isValid() && !parsed.scheme().isEmpty() && !parsed.host().isEmpty()) {
            url = parsed.toString();
            urlParts.append(part);
        }
    }
    for (const QString& urlPart : urlParts)
        parts.removeOne(urlPart);

    name = parts.join(QLatin1Char(' '));
    description = name;
    // A single word left, as in "MIT", also serves as the id; "Some Custom Licence" leaves the id
    // empty.
    if (parts.size() == 1)
        id = parts.first();
}
