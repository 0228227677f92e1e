#pragma once

#include "ui/SettingsServices.h"

class Application;

// The settings pages' and setup wizard's view of the running program.
class ApplicationSettingsServices : public SettingsServices {
public:
    explicit ApplicationSettingsServices(Application* application) : m_application(application) {}

    SettingsObject* globalSettings() override;
    QAbstractItemModel* translations() override;
    bool selectLanguage(const QString& key) override;
    void updateLanguage(const QString& key) override;
    QModelIndex selectedLanguageIndex() override;
    QString selectedLanguage() override;
    void setUseSystemLocale(bool useSystemLocale) override;
    void downloadTranslationsIndex() override;
    ThemeManager* themeManager() override;
    void currentCatChanged(int index) override;

private:
    Application* m_application;
};
