#include "ui/SettingsServices.h"

#include "instances/InstanceServices.h"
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
    return false;
}

void SettingsServices::updateLanguage(const QString&) {}

QModelIndex SettingsServices::selectedLanguageIndex()
{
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
    return themes ? themes->themeManager() : nullptr;
}

void SettingsServices::currentCatChanged(int) {}
