#pragma once

#include "core/Installable.h"

#include <QModelIndex>
#include <QString>

class AccountList;
class BaseExternalToolFactory;
class QAbstractItemModel;
class SettingsObject;
class ThemeManager;

// What the settings pages, settings widgets and the setup wizard need of the
// running program beyond the launch seams: the translations model and its
// operations, the theme manager and the cat change notice, the updater, the
// profilers, the proxy, and what start-up found on the system. The
// application installs its own; the default has no translations, no updater
// and no proxy to change, and takes the rest from the theme and game seams.
class SettingsServices : public Installable<SettingsServices> {
public:
    // The two options of the program's updater, kept in its own file.
    class Updater {
    public:
        virtual ~Updater() = default;
        virtual bool getAutomaticallyChecksForUpdates() = 0;
        // Seconds.
        virtual double getUpdateCheckInterval() = 0;
        virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
        virtual void setUpdateCheckInterval(double seconds) = 0;
    };

    // Bits of capabilities().
    static constexpr quint32 GameModeAvailable = 4;
    static constexpr quint32 MangoHudAvailable = 8;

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

    // Null when the program has no updater.
    virtual Updater* updater();
    // The profiler factory registered under key ("jprofiler", "jvisualvm"), or null.
    virtual BaseExternalToolFactory* profiler(const QString& key);
    // Makes the proxy take effect at once for the launcher's own traffic.
    virtual void updateProxySettings(const QString& proxyType, const QString& address, quint16 port, const QString& user,
                                     const QString& password);
    // What start-up found: GameModeAvailable and MangoHudAvailable among others.
    virtual quint32 capabilities();
    // Where the system's loader found these libraries at start-up; empty when not.
    virtual QString detectedGLFWPath();
    virtual QString detectedOpenALPath();
    virtual QString detectedSDLPath();
    // The program's accounts; null when there are none.
    virtual AccountList* accounts();
    // True inside a Flatpak sandbox.
    virtual bool isFlatpak();
};
