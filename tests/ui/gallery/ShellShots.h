#pragma once

// The Quorvale shell's widgets in the gallery.

class QWidget;
class ThemeManager;

namespace Gallery {

QWidget* launchHero(ThemeManager& manager);
QWidget* launchHeroWithCover(ThemeManager& manager);
QWidget* skinPreview(ThemeManager& manager);
QWidget* styledMenu(ThemeManager& manager);

}  // namespace Gallery
