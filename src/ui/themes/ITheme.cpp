/*
 * Puts a theme on the running application and derives colours a theme does not spell out. apply()
 * pulls the style, palette, sheet and resource paths from the virtual getters, while two free
 * functions compute the disabled and the log colours from a palette, so that themes can share
 * them.
 */
#include "ui/themes/ITheme.h"

#include "ui/themes/ColorUtils.h"
#include "ui/themes/HintOverrideProxyStyle.h"

#include <QApplication>
#include <QDir>
#include <QStyleFactory>

#include <cmath>

namespace {

// Each channel and alpha interpolated on its own, without premultiplying.
QColor mixColors(const QColor& c1, const QColor& c2, double f)
{
    // Written as a negated test so that NaN also gives c1. Amounts outside 0 to 1 end at one of
    // the two colours: 1.7 gives c2.
    if (!(f > 0.0))
        return c1;
    if (f >= 1.0)
        return c2;
    auto channels = [](const QColor& c, float* r, float* g, float* b, float* a) {
        if (!c.isValid()) {
            *r = *g = *b = 0.0f;
            *a = 1.0f;
            return;
        }
        c.getRgbF(r, g, b, a);
    };
    float r1, g1, b1, a1, r2, g2, b2, a2;
    channels(c1, &r1, &g1, &b1, &a1);
    channels(c2, &r2, &g2, &b2, &a2);
    auto lerp = [f](float a, float b) { return a + (b - a) * f; };
    return QColor::fromRgbF(lerp(r1, r2), lerp(g1, g2), lerp(b1, b2), lerp(a1, a2));
}

} // namespace

void ITheme::apply(bool)
{
    qApp->setStyleSheet(QString());
    // The application takes ownership of the proxy, and the proxy of the style it wraps.
    QApplication::setStyle(new HintOverrideProxyStyle(QStyleFactory::create(qtTheme())));
    // Must follow setStyle, since switching the style resets the application palette.
    QApplication::setPalette(colorScheme());
    qApp->setStyleSheet(appStyleSheet());
    QDir::setSearchPaths(QStringLiteral("theme"), getResourcePaths());
}

LogColors ITheme::logColorScheme()
{
    return defaultLogColorScheme(colorScheme());
}

QStringList ITheme::getResourcePaths()
{
    return {};
}

QPalette fadeDisabledPalette(QPalette palette, double amount, QColor color)
{
    static const QPalette::ColorRole roles[] = {
        QPalette::Window, QPalette::WindowText, QPalette::Base,   QPalette::AlternateBase, QPalette::ToolTipBase,
        QPalette::ToolTipText, QPalette::Text,   QPalette::Button, QPalette::ButtonText, QPalette::BrightText,
        QPalette::Link,   QPalette::Highlight, QPalette::HighlightedText,
    };
    // Mixing from Active, not from the present Disabled colour, makes a repeated call give the
    // same result. Active grey 200 mixed towards black by 0.5 becomes Disabled grey 100.
    for (QPalette::ColorRole role : roles)
        palette.setColor(QPalette::Disabled, role, mixColors(palette.color(QPalette::Active, role), color, amount));
    return palette;
}

LogColors defaultLogColorScheme(const QPalette& palette)
{
    const QColor bg = palette.color(QPalette::Base);
    const QColor fg = palette.color(QPalette::Text);
    // Text brighter than the base colour means a dark look; equal brightness counts as light,
    // where the accents are used untinted.
    const bool dark = ColorUtils::luma(fg) > ColorUtils::luma(bg);
    auto accent = [&](const char* name) {
        const QColor c = QColor::fromString(QLatin1String(name));
        return dark ? ColorUtils::tint(fg, c, 0.5) : c;
    };
    LogColors colors;
    colors.background[MessageLevel::Fatal] = Qt::black;
    colors.foreground[MessageLevel::Launcher] = accent("purple");
    colors.foreground[MessageLevel::Debug] = accent("green");
    colors.foreground[MessageLevel::Warning] = accent("orange");
    colors.foreground[MessageLevel::Error] = accent("red");
    colors.foreground[MessageLevel::Fatal] = accent("red");
    return colors;
}
