/*
 * Turns text into a URL, trying the disk first, so an existing file named "example.com" beats that
 * host.
 */
#include "application/ImportUrl.h"

#include <QFileInfo>

QUrl importUrlFromArgument(const QString& argument)
{
    const QFileInfo info(argument);
    if (!argument.isEmpty() && info.exists())
        return QUrl::fromLocalFile(info.absoluteFilePath());
    return QUrl::fromUserInput(argument);
}
