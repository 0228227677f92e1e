#include "application/ApplicationSettingsServices.h"

#include "application/Application.h"
#include "application/TranslationsModel.h"

SettingsObject* ApplicationSettingsServices::globalSettings()
{
    return m_application->settings();
}

QAbstractItemModel* ApplicationSettingsServices::translations()
{
    return m_application->translations();
}

bool ApplicationSettingsServices::selectLanguage(const QString& key)
{
    TranslationsModel* model = m_application->translations();
    return model && model->selectLanguage(key);
}

void ApplicationSettingsServices::updateLanguage(const QString& key)
{
    if (TranslationsModel* model = m_application->translations())
        model->updateLanguage(key);
}

QModelIndex ApplicationSettingsServices::selectedLanguageIndex()
{
    TranslationsModel* model = m_application->translations();
    return model ? model->selectedIndex() : QModelIndex();
}

QString ApplicationSettingsServices::selectedLanguage()
{
    TranslationsModel* model = m_application->translations();
    return model ? model->selectedLanguage() : QString();
}

void ApplicationSettingsServices::setUseSystemLocale(bool useSystemLocale)
{
    if (TranslationsModel* model = m_application->translations())
        model->setUseSystemLocale(useSystemLocale);
}

void ApplicationSettingsServices::downloadTranslationsIndex()
{
    if (TranslationsModel* model = m_application->translations())
        model->downloadIndex();
}

ThemeManager* ApplicationSettingsServices::themeManager()
{
    return m_application->themeManager();
}

void ApplicationSettingsServices::currentCatChanged(int index)
{
    emit m_application->currentCatChanged(index);
}
