/*
 * Offers a Qt widget style as a theme whose palette is fixed at construction: the one handed in
 * for native styles, the style's own standard palette for others. The theme name decides between
 * these and between the two ways to apply, while the style name is what goes to QStyleFactory.
 */
#include "ui/themes/SystemTheme.h"

#include "ui/themes/HintOverrideProxyStyle.h"

#include <QApplication>
#include <QObject>
#include <QStyle>
#include <QStyleFactory>

#include <memory>

const QStringList& nativeSystemStyles()
{
    static const QStringList styles{ QStringLiteral("windows11"), QStringLiteral("windowsvista"), QStringLiteral("macos"),
                                     QStringLiteral("system"), QStringLiteral("windows") };
    return styles;
}

// The default theme is named "system" whatever style it uses: "fusion" with isDefaultTheme gives
// the id "system", the Qt style "fusion" and, as "system" is in the native list, the default
// palette.
SystemTheme::SystemTheme(const QString& styleName, const QPalette& defaultPalette, bool isDefaultTheme)
    : m_widgetTheme(styleName), m_themeName(isDefaultTheme ? QStringLiteral("system") : styleName)
{
    if (nativeSystemStyles().contains(m_themeName)) {
        m_colorPalette = defaultPalette;
        return;
    }
    // The style is created just to read its palette and is destroyed right after; create() returns
    // null for an unknown name.
    if (std::unique_ptr<QStyle> style{ QStyleFactory::create(styleName) })
        m_colorPalette = style->standardPalette();
    else
        m_colorPalette = defaultPalette;
}

void SystemTheme::apply(bool initial)
{
    // At start-up a native style keeps the palette and sheet the platform set.
    if (initial && nativeSystemStyles().contains(m_themeName)) {
        QApplication::setStyle(new HintOverrideProxyStyle(QStyleFactory::create(qtTheme())));
        return;
    }
    // Later switches, even to a native style, come here, so that the previous theme's sheet is
    // cleared and the stored palette replaces its colours.
    ITheme::apply(initial);
}

QString SystemTheme::id()
{
    return m_themeName;
}

QString SystemTheme::name()
{
    // Lower-cased here, unlike in the native-style lookup, so "WindowsVista" would get its label
    // but not count as native.
    const QString lower = m_themeName.toLower();
    if (lower == QLatin1String("windowsvista"))
        return QObject::tr("Windows Vista");
    if (lower == QLatin1String("windows"))
        return QObject::tr("Windows 9x");
    if (lower == QLatin1String("windows11"))
        return QObject::tr("Windows 11");
    if (lower == QLatin1String("system"))
        return QObject::tr("System");
    return m_themeName;
}

QString SystemTheme::tooltip()
{
    const QString lower = m_themeName.toLower();
    if (lower == QLatin1String("windowsvista"))
        return QObject::tr("Widget style trying to look like your win32 theme");
    if (lower == QLatin1String("windows"))
        return QObject::tr("Windows 9x inspired widget style");
    if (lower == QLatin1String("windows11"))
        return QObject::tr("WinUI 3 inspired Qt widget style");
    if (lower == QLatin1String("fusion"))
        return QObject::tr("The default Qt widget style");
    if (lower == QLatin1String("system"))
        return QObject::tr("Your current system theme");
    return QString();
}

bool SystemTheme::hasStyleSheet()
{
    return false;
}

QString SystemTheme::appStyleSheet()
{
    return QString();
}

QString SystemTheme::qtTheme()
{
    return m_widgetTheme;
}

QPalette SystemTheme::colorScheme()
{
    return m_colorPalette;
}

QColor SystemTheme::fadeColor()
{
    return QColor(128, 128, 128);
}

double SystemTheme::fadeAmount()
{
    return 0.5;
}
