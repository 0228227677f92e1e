/*
 * Reads an icon theme's display name from the index.theme in path, which must be set before load()
 * is called.
 */
#include "ui/themes/IconTheme.h"

#include "ui/themes/ThemeFiles.h"

#include <QFileInfo>
#include <QSettings>

bool IconTheme::load()
{
    const QString file = path + QStringLiteral("/index.theme");
    if (!QFileInfo::exists(file))
        return false;
    // QSettings would block on a FIFO.
    if (!file.startsWith(QLatin1String(":/")) && !ThemeFiles::isRegularFile(file))
        return false;
    QSettings settings(file, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Icon Theme"));
    // A missing group or key gives an empty name, which load() reports as failure.
    name = settings.value(QStringLiteral("Name")).toString();
    settings.endGroup();
    return !name.isEmpty();
}
