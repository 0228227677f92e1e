#pragma once

// Shots of the dialogs and search-page widgets: the progress window, the new
// instance, copy, shortcut and player name dialogs, the filter panel, result
// cards, the update offer and a message box.

class QWidget;
namespace Meta {
class MetaEnvironment;
}
class ThemeManager;

namespace Gallery::DialogShots {

// Metadata served from a closed local port, so no shot's version list ever
// reaches out of the machine; install it for a whole run.
Meta::MetaEnvironment* offlineMetadata();

QWidget* progressPlain(ThemeManager&);
QWidget* progressSteps(ThemeManager&);
QWidget* newInstance(ThemeManager&);
QWidget* newInstanceCurseForge(ThemeManager&);
// As it first opens, before a size of its own is stored.
QWidget* newInstanceFirstSize(ThemeManager&);
QWidget* copyExt(ThemeManager&);
QWidget* copyBtrfsHardLinks(ThemeManager&);
QWidget* shortcut(ThemeManager&);
QWidget* offlineNameValid(ThemeManager&);
QWidget* offlineNameInvalid(ThemeManager&);
QWidget* offlineNameLocalProfile(ThemeManager&);
QWidget* filterPlain(ThemeManager&);
QWidget* filterExtended(ThemeManager&);
QWidget* filterCompact(ThemeManager&);
QWidget* resultCards(ThemeManager&);
QWidget* updateOffer(ThemeManager&);
QWidget* messageBox(ThemeManager&);

} // namespace Gallery::DialogShots
