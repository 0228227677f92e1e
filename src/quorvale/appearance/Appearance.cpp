/*
 * Serves the launcher's colours from one theme document that is built on first use and kept until
 * the process ends. Lookups by key go to that shared document, and the palette is assembled from
 * those lookups. Applying the theme installs the palette and style sheet before asking the widgets
 * to repaint.
 */
#include "quorvale/appearance/Appearance.h"

#include <QApplication>
#include <QWidget>

namespace Quorvale::Appearance {

namespace {

const QJsonObject& currentTheme()
{
    static const QJsonObject theme = defaultTheme();
    return theme;
}

} // namespace

const QStringList& colorKeys()
{
    static const QStringList keys{QStringLiteral("background"), QStringLiteral("surface"), QStringLiteral("accent"),
        QStringLiteral("button"), QStringLiteral("text"), QStringLiteral("muted"), QStringLiteral("border")};
    return keys;
}

// Besides the colours, the document holds values of other types, such as the number under "radius"
// and the bool under "blur"; color() answers those keys with an invalid colour.
QJsonObject defaultTheme()
{
    return QJsonObject{
        {QStringLiteral("format"), 1},
        {QStringLiteral("displayName"), QStringLiteral("Quorvale Launcher")},
        {QStringLiteral("background"), QStringLiteral("#0b0b0e")},
        {QStringLiteral("surface"), QStringLiteral("#16161c")},
        {QStringLiteral("accent"), QStringLiteral("#f472b6")},
        {QStringLiteral("button"), QStringLiteral("#f472b6")},
        {QStringLiteral("text"), QStringLiteral("#f6f6f8")},
        {QStringLiteral("muted"), QStringLiteral("#a1a1b0")},
        {QStringLiteral("border"), QStringLiteral("#30303b")},
        {QStringLiteral("opacity"), 96},
        {QStringLiteral("radius"), 10},
        {QStringLiteral("blur"), true},
    };
}

QColor color(const QString& key)
{
    const QJsonValue value = currentTheme().value(key);
    if (!value.isString())
        return {};
    return QColor::fromString(value.toString());
}

QPalette palette()
{
    QPalette result;
    const QColor background = color(QStringLiteral("background"));
    const QColor surface = color(QStringLiteral("surface"));
    const QColor text = color(QStringLiteral("text"));
    const QColor accent = color(QStringLiteral("accent"));
    const QColor muted = color(QStringLiteral("muted"));
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
        result.setBrush(QPalette::All, role, background);
    for (QPalette::ColorRole role : {QPalette::AlternateBase, QPalette::Button, QPalette::ToolTipBase})
        result.setBrush(QPalette::All, role, surface);
    for (QPalette::ColorRole role :
        {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText, QPalette::HighlightedText})
        result.setBrush(QPalette::All, role, text);
    // darker(230) divides the accent's brightness by 2.3, so #f472b6 with a brightness of 244
    // drops to about 106 and the light text stays readable on a selection.
    result.setBrush(QPalette::All, QPalette::Highlight, accent.darker(230));
    result.setBrush(QPalette::All, QPalette::Link, accent);
    result.setBrush(QPalette::All, QPalette::PlaceholderText, muted);
    // These two come after the loops because QPalette::All writes the disabled group too and would
    // overwrite the muted colour.
    result.setBrush(QPalette::Disabled, QPalette::Text, muted);
    result.setBrush(QPalette::Disabled, QPalette::ButtonText, muted);
    return result;
}

QString styleSheet()
{
    // The themed style sheet comes with the theme document; until then the
    // palette alone carries the colours.
    return {};
}

void applyToApplication()
{
    // The cast gives null when no application exists or when it is not a widget application.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    QApplication::setPalette(palette());
    app->setStyleSheet(styleSheet());
    for (QWidget* widget : QApplication::allWidgets())
        widget->update();
}

} // namespace Quorvale::Appearance
