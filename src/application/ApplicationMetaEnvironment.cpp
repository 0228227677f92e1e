/*
 * Reads the metadata settings and index through functions called on each request, so nothing is
 * cached here.
 */
#include "application/ApplicationMetaEnvironment.h"

#include "core/settings/SettingsObject.h"

ApplicationMetaEnvironment::ApplicationMetaEnvironment(std::function<SettingsObject*()> settings, std::function<Meta::Index*()> index)
    : m_settings(std::move(settings)), m_index(std::move(index))
{
}

QString ApplicationMetaEnvironment::metaUrlOverride() const
{
    SettingsObject* settings = m_settings();
    // An empty string stands for no override when there are no settings.
    return settings ? settings->get("MetaURLOverride").toString() : QString();
}

bool ApplicationMetaEnvironment::metaRefreshOnLaunch() const
{
    SettingsObject* settings = m_settings();
    // Without settings, refreshing on launch counts as switched on.
    return settings ? settings->get("MetaRefreshOnLaunch").toBool() : true;
}

Meta::Index* ApplicationMetaEnvironment::metadataIndex()
{
    return m_index();
}
