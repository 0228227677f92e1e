#pragma once

#include <QColor>
#include <QString>

struct IconTheme;

// Icon themes drawn in one colour for the other kind of background (black
// line icons on the dark look) get a copy in the look's text colour.
namespace IconRecolour {

// The one colour every drawing of the theme's "scalable" folder uses, or an
// invalid colour when it has several or none.
QColor singleInk(const QString& themePath);

// Writes <root>/<theme id>/ (index.theme and scalable/*.svg) with the theme's
// single ink replaced by text, when that ink has less than 3:1 against
// background. Returns true when the copy was written; false when the theme
// needs none or a file could not be written.
bool writeCopy(const IconTheme& theme, const QColor& text, const QColor& background, const QString& root);

} // namespace IconRecolour
