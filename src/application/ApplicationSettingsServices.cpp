/*
 * Serves the settings pages by forwarding to the application, its translations model and its
 * updater. The model and the updater may be absent, so each use looks them up again and checks for
 * null: getters then give a neutral value and setters do nothing. Updater options go through a
 * small member object that finds the real updater for itself.
 */
#include "application/ApplicationSettingsServices.h"

#include "application/Application.h"
#include "application/ExternalUpdater.h"
#include "application/TranslationsModel.h"
#include "launch/BaseProfiler.h"

bool ExternalUpdaterOptions::getAutomaticallyChecksForUpdates()
{
    // Looked up on each call, so an updater created or removed later is noticed. Without one,
    // automatic checks read as off and the interval as 0.
    ExternalUpdater* updater = m_updater();
    return updater && updater->getAutomaticallyChecksForUpdates();
}

double ExternalUpdaterOptions::getUpdateCheckInterval()
{
    ExternalUpdater* updater = m_updater();
    return updater ? updater->getUpdateCheckInterval() : 0.0;
}

void ExternalUpdaterOptions::setAutomaticallyChecksForUpdates(bool on)
{
    if (ExternalUpdater* updater = m_updater())
        updater->setAutomaticallyChecksForUpdates(on);
}

void ExternalUpdaterOptions::setUpdateCheckInterval(double seconds)
{
    if (ExternalUpdater* updater = m_updater())
        updater->setUpdateCheckInterval(seconds);
}

// The function captures the application pointer and runs at each use, so the updater need not
// exist yet when this object is built.
ApplicationSettingsServices::ApplicationSettingsServices(Application* application)
    : m_application(application), m_updater([application] { return application->updater(); })
{}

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
    // False means either that there is no model or that the model refused the key.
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
    // Without a model the index is invalid, so callers should test isValid before using it.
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
    // Emits the application's own signal on its behalf, so whatever is connected to the
    // application hears of the change.
    emit m_application->currentCatChanged(index);
}

SettingsServices::Updater* ApplicationSettingsServices::updater()
{
    // The real updater only decides between null and the member adapter. The returned pointer
    // belongs to this object: it must not be deleted or kept beyond this object's life. An earlier
    // non-null answer stays usable if the updater goes, as the adapter checks again.
    return m_application->updater() ? &m_updater : nullptr;
}

BaseExternalToolFactory* ApplicationSettingsServices::profiler(const QString& key)
{
    // An unknown key yields an empty pointer and so null. For a known key the application keeps
    // ownership, and the bare pointer lasts as long as its entry.
    return m_application->profilers().value(key).get();
}

void ApplicationSettingsServices::updateProxySettings(const QString& proxyType, const QString& address, quint16 port,
                                                      const QString& user, const QString& password)
{
    m_application->updateProxySettings(proxyType, address, port, user, password);
}

quint32 ApplicationSettingsServices::capabilities()
{
    return m_application->featureFlags();
}

QString ApplicationSettingsServices::detectedGLFWPath()
{
    return m_application->detectedGlfwFolder();
}

QString ApplicationSettingsServices::detectedOpenALPath()
{
    return m_application->detectedOpenAlFolder();
}

QString ApplicationSettingsServices::detectedSDLPath()
{
    return m_application->detectedSdlFolder();
}

AccountList* ApplicationSettingsServices::accounts()
{
    return m_application->accounts();
}
