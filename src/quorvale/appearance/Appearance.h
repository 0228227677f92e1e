#pragma once

// Quorvale's appearance theme: seven colours that the palette and the painted
// widgets take. The current theme is the built-in default until the theme
// document and its studio land; the widget themes and the page lists read it
// only through these functions.

#include <QColor>
#include <QJsonObject>
#include <QPalette>
#include <QString>
#include <QStringList>

namespace Quorvale::Appearance {

// The colour keys in their fixed order.
const QStringList& colorKeys();

// A fresh copy of the built-in default document.
QJsonObject defaultTheme();

// The current theme's colour under key; invalid when the key is absent or
// its text is not a colour.
QColor color(const QString& key);

// The application palette built from the current theme's colours.
QPalette palette();

// The application style sheet of the current theme.
QString styleSheet();

// Puts the current theme into effect: palette, style sheet, repaint.
void applyToApplication();

} // namespace Quorvale::Appearance
