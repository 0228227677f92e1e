/*
 * Gives the answers that hold when the application has installed no settings services of its own.
 * Language, proxy and cat calls do nothing or return empty values, while the rest is fetched from
 * the instance, theme, game and shortcut services at each call, so nothing is cached here and a
 * later change in them shows at once.
 */
#include "ui/SettingsServices.h"

#include "game/GameServices.h"
#include "launch/BaseProfiler.h"
#include "instances/InstanceServices.h"
#include "instances/ShortcutServices.h"
#include "ui/themes/ThemeServices.h"

SettingsServices::~SettingsServices() = default;

SettingsObject* SettingsServices::globalSettings()
{
    return InstanceServices::get()->settings();
}

QAbstractItemModel* SettingsServices::translations()
{
    return nullptr;
}

bool SettingsServices::selectLanguage(const QString&)
{
    // False tells the caller that the language was not selected.
    return false;
}

void SettingsServices::updateLanguage(const QString&) {}

QModelIndex SettingsServices::selectedLanguageIndex()
{
    // An invalid index, in keeping with the null model from translations().
    return {};
}

QString SettingsServices::selectedLanguage()
{
    return {};
}

void SettingsServices::setUseSystemLocale(bool) {}

void SettingsServices::downloadTranslationsIndex() {}

ThemeManager* SettingsServices::themeManager()
{
    ThemeServices* themes = ThemeServices::get();
    // Without theme services there is no manager either, so callers must be ready for null.
    return themes ? themes->themeManager() : nullptr;
}

void SettingsServices::currentCatChanged(int) {}

SettingsServices::Updater* SettingsServices::updater()
{
    return nullptr;
}

BaseExternalToolFactory* SettingsServices::profiler(const QString& key)
{
    return GameServices::get()->profilers().value(key);
}

// The values are dropped; an installed implementation has to apply them.
void SettingsServices::updateProxySettings(const QString&, const QString&, quint16, const QString&, const QString&) {}

quint32 SettingsServices::capabilities()
{
    return GameServices::get()->capabilities();
}

QString SettingsServices::detectedGLFWPath()
{
    return GameServices::get()->detectedNativeLibraries().glfw;
}

QString SettingsServices::detectedOpenALPath()
{
    return GameServices::get()->detectedNativeLibraries().openal;
}

QString SettingsServices::detectedSDLPath()
{
    return GameServices::get()->detectedNativeLibraries().sdl;
}

AccountList* SettingsServices::accounts()
{
    return GameServices::get()->accounts();
}

bool SettingsServices::isFlatpak()
{
    return ShortcutServices::get()->isFlatpak();
}
