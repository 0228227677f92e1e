/*
 * Declares the adapters that let the settings pages and the setup wizard work with the program
 * through the SettingsServices interface. Application and ExternalUpdater are only
 * forward-declared, so including this header does not pull in theirs. The updater's options are a
 * member of the services object, so both live equally long.
 */
#pragma once

#include "ui/SettingsServices.h"

#include <functional>
#include <memory>

class Application;
class ExternalUpdater;

// The updater's two options as the settings pages see them; the updater is
// looked up on each call, since start-up makes it late.
class ExternalUpdaterOptions : public SettingsServices::Updater {
public:
    // The callback is moved in and kept, so whatever it captures must stay valid as long as this
    // object.
    explicit ExternalUpdaterOptions(std::function<ExternalUpdater*()> updater) : m_updater(std::move(updater)) {}

    bool getAutomaticallyChecksForUpdates() override;
    double getUpdateCheckInterval() override;
    void setAutomaticallyChecksForUpdates(bool on) override;
    void setUpdateCheckInterval(double seconds) override;

private:
    std::function<ExternalUpdater*()> m_updater;
};

// The settings pages' and setup wizard's view of the running program.
class ApplicationSettingsServices : public SettingsServices {
public:
    explicit ApplicationSettingsServices(Application* application);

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
    Updater* updater() override;
    BaseExternalToolFactory* profiler(const QString& key) override;
    void updateProxySettings(const QString& proxyType, const QString& address, quint16 port, const QString& user,
                             const QString& password) override;
    quint32 capabilities() override;
    QString detectedGLFWPath() override;
    QString detectedOpenALPath() override;
    QString detectedSDLPath() override;
    AccountList* accounts() override;

private:
    // Plain pointer without ownership: the application must outlive this object.
    Application* m_application;
    ExternalUpdaterOptions m_updater;
};
