/*
 * Works out the zone name from where the local time link points and puts it into TZ, leaving a TZ
 * that is already set, even to nothing, as it is.
 */
#include "application/LocalTimeZone.h"

#include <QDir>
#include <QFileInfo>

namespace LocalTimeZone {

QByteArray nameFromLink(const QString& localtimeLink, const QString& zoneFolder)
{
    const QFileInfo link(localtimeLink);
    if (!link.isSymLink())
        return {};
    const QString target = QDir::cleanPath(link.symLinkTarget());
    const QString marker = QStringLiteral("/zoneinfo/");
    // "/usr/share/zoneinfo/Europe/Berlin" gives "Europe/Berlin". The name must also be a file in
    // zoneFolder, so a dangling link yields an empty name.
    const qsizetype at = target.lastIndexOf(marker);
    if (at < 0)
        return {};
    const QString name = target.mid(at + marker.size());
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return {};
    if (!QFileInfo(QDir(zoneFolder).filePath(name)).isFile())
        return {};
    return name.toUtf8();
}

void nameProcessZone()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    if (const QByteArray name = nameFromLink(); !name.isEmpty())
        qputenv("TZ", name);
}

}  // namespace LocalTimeZone
