#include "platforms/PlatformUrls.h"

#include <QJsonDocument>

namespace PlatformUrls {

QString segment(const QString& value)
{
    // QUrl turns "%2E" back into "." and then drops dot segments, so a lone
    // "." or ".." is sent with its dots encoded twice: the server sees an id
    // that names nothing, never a step up.
    if (value == QLatin1String(".") || value == QLatin1String(".."))
        return QString(value).replace(QLatin1Char('.'), QLatin1String("%252E"));
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString queryValue(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString jsonArrayValue(const QJsonArray& array)
{
    return queryValue(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

QString jsonArrayValue(const QStringList& values)
{
    return jsonArrayValue(QJsonArray::fromStringList(values));
}

QUrl toUrl(const QString& text)
{
    return QUrl(text, QUrl::TolerantMode);
}

}  // namespace PlatformUrls
