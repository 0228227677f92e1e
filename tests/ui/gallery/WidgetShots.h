#pragma once

// Builders of the small dialogs' and widgets' shots. Each returns a shown
// window for the gallery to photograph; the gallery owns it.

#include <memory>

class QWidget;
class ThemeManager;

namespace Gallery::WidgetShots {

// The loopback metadata service, the game instances and the mod file the
// shots read, alive while it is.
class Fixtures;
std::shared_ptr<Fixtures> makeFixtures();

QWidget* versionDialog(ThemeManager&);
QWidget* loaderDialog(ThemeManager&);
QWidget* loaderConflict(ThemeManager&);
QWidget* newComponentDialog(ThemeManager&);
QWidget* optionalModsDialog(ThemeManager&);
QWidget* untrustedModsDialog(ThemeManager&);
QWidget* scrollMessageBox(ThemeManager&);
QWidget* modDetails(ThemeManager&);
QWidget* openCheckComboBox(ThemeManager&);
QWidget* customCommands(ThemeManager&);
QWidget* environmentVariables(ThemeManager&);

} // namespace Gallery::WidgetShots
