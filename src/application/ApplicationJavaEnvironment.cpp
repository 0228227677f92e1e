/*
 * Asks the two given functions anew on each call, so settings that appear later are seen.
 */
#include "application/ApplicationJavaEnvironment.h"

#include "core/settings/SettingsObject.h"

ApplicationJavaEnvironment::ApplicationJavaEnvironment(std::function<SettingsObject*()> settings,
                                                       std::function<QStringList()> jarFolders)
    : m_settings(std::move(settings)), m_jarFolders(std::move(jarFolders))
{}

QStringList ApplicationJavaEnvironment::jarFolders() const
{
    // The function has to be set, since calling an empty one throws.
    return m_jarFolders();
}

QString ApplicationJavaEnvironment::javaDir() const
{
    SettingsObject* settings = m_settings();
    // An existing settings object decides even when its value is empty; the base class answers
    // just when there is none.
    return settings ? settings->get("JavaDir").toString() : JavaEnvironment::javaDir();
}

QString ApplicationJavaEnvironment::pinnedJavaPaths() const
{
    SettingsObject* settings = m_settings();
    return settings ? settings->get("PinnedJavaPaths").toString() : JavaEnvironment::pinnedJavaPaths();
}
