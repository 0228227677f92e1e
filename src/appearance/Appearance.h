#pragma once

// Quorvale's appearance: one small theme document (product name, seven
// colours, panel opacity, corner radius, blur) that the palette, the style
// sheet, translucent windows and painted widgets all take their look from.
// The current theme is loaded once per process from the "Appearance" store
// ("Quorvale" native settings) and replaced only by setTheme. GUI thread only.

#include <QColor>
#include <QJsonObject>
#include <QPalette>
#include <QString>
#include <QStringList>

class QWidget;

namespace Quorvale::Appearance {

class StudioChoosers;

// The colour keys in their fixed order.
const QStringList& colorKeys();

// A fresh copy of the built-in default document.
QJsonObject defaultTheme();

// True when theme is a complete, valid document. On failure the first failed
// check's message goes to message (when given); on success it is untouched.
bool validateTheme(const QJsonObject& theme, QString* message = nullptr);

// A copy of the current theme, read from the store on first use.
QJsonObject theme();

// The current theme's colour under key; invalid when the key is absent or
// its text is not a colour. While high contrast is in effect, text, muted,
// accent (7:1) and border (3:1) come raised against the theme's backgrounds.
QColor color(const QString& key);

// Whether the last applyToApplication found "highContrast" on.
bool highContrast();

// The current theme's product name, trimmed.
QString displayName();

// Makes a valid document the current theme, stores it and applies it; an
// invalid one is ignored.
void setTheme(const QJsonObject& theme);

// The application palette built from the current theme's colours.
QPalette palette();

// The application style sheet of the current theme.
QString styleSheet();

// "rgba(r,g,b,a)" with the alpha opacity percent of 255.
QString rgbaString(const QColor& color, int opacity);

// "#0a0a0c" on a light colour, "#ffffff" on a dark one.
QString contrastText(const QColor& color);

// The contrast ratio of two opaque colours by their relative luminance
// (1 to 21, as accessibility guidelines measure text).
double contrastRatio(const QColor& a, const QColor& b);

// Puts the current theme into effect: display name, palette, style sheet,
// window titles, blur, brand labels and navigation icons. The sheet is left
// alone when it and the palette are already the ones in effect.
void applyToApplication();

// Puts the display name in place of the product name at the start of the
// window's own title, as every window gets on its show.
void rewriteTitle(QWidget* window);

// Installs the window filter once, then applies the theme.
void install();

// Asks the window system to blur behind a translucent window, or stops.
void applyBlur(QWidget* widget);

// Opens the appearance studio window-modal over parent and returns at once;
// it asks for files and colours through choosers and goes when closed.
void showStudio(QWidget* parent, StudioChoosers* choosers);

} // namespace Quorvale::Appearance
