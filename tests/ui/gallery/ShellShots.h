#pragma once

// The Quorvale shell's widgets in the gallery.

class QWidget;
class ThemeManager;

namespace Gallery {

QWidget* launchHero(ThemeManager& manager);
QWidget* launchHeroWithCover(ThemeManager& manager);
QWidget* skinPreview(ThemeManager& manager);
QWidget* styledMenu(ThemeManager& manager);
QWidget* skinDialogSkinTab(ThemeManager& manager);
QWidget* skinDialogProfileTab(ThemeManager& manager);

}  // namespace Gallery
