#pragma once

#include "core/Installable.h"

#include <QModelIndex>
#include <QString>

class QAbstractItemModel;
class SettingsObject;
class ThemeManager;

// What the settings pages, settings widgets and the setup wizard need of the
// running program beyond the launch seams: the translations model and its
// operations, the theme manager and the cat change notice. The application
// installs its own; the default has no translations and takes the theme
// manager from the theme seam.
class SettingsServices : public Installable<SettingsServices> {
public:
    virtual ~SettingsServices();

    // The launcher-wide settings; null when there are none.
    virtual SettingsObject* globalSettings();

    // The list of interface languages; null when there is none.
    virtual QAbstractItemModel* translations();
    virtual bool selectLanguage(const QString& key);
    virtual void updateLanguage(const QString& key);
    virtual QModelIndex selectedLanguageIndex();
    virtual QString selectedLanguage();
    virtual void setUseSystemLocale(bool useSystemLocale);
    // Fetches the list of languages again.
    virtual void downloadTranslationsIndex();

    virtual ThemeManager* themeManager();
    // Tells the main window that the background cat was changed.
    virtual void currentCatChanged(int index);
};
