/*
 * Supplies the dark look from the appearance module: the inherited apply() puts its palette and
 * sheet on Fusion, and the inherited logColorScheme() derives the log colours from that same
 * palette.
 */
#include "ui/themes/DarkTheme.h"

#include "appearance/Appearance.h"

#include <QObject>

QString DarkTheme::id()
{
    return QStringLiteral("dark");
}

QString DarkTheme::name()
{
    return QObject::tr("Dark");
}

QString DarkTheme::tooltip()
{
    return QString();
}

bool DarkTheme::hasStyleSheet()
{
    return true;
}

QString DarkTheme::appStyleSheet()
{
    return Quorvale::Appearance::styleSheet();
}

QPalette DarkTheme::colorScheme()
{
    return Quorvale::Appearance::palette();
}

QColor DarkTheme::fadeColor()
{
    return QColor(12, 17, 19);
}

double DarkTheme::fadeAmount()
{
    return 0.5;
}
