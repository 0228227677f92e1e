/*
 * Feeds the network layer from a set of optional functions, each asked at the time of the call.
 * Where a function is not set, the base class, an empty string or null stands in. The three
 * numeric settings share one reader that checks their range.
 */
#include "application/ApplicationNetEnvironment.h"

#include "core/settings/SettingsObject.h"

ApplicationNetEnvironment::ApplicationNetEnvironment(Sources sources) : m_sources(std::move(sources)) {}

QNetworkAccessManager* ApplicationNetEnvironment::network()
{
    // Covers both an unset function and one that returns null, for instance before the manager
    // exists.
    if (auto* manager = m_sources.network ? m_sources.network() : nullptr)
        return manager;
    return Net::Environment::network();
}

QString ApplicationNetEnvironment::userAgent() const
{
    return m_sources.userAgent ? m_sources.userAgent() : Net::Environment::userAgent();
}

QString ApplicationNetEnvironment::flameApiKey() const
{
    return m_sources.flameApiKey ? m_sources.flameApiKey() : QString();
}

QString ApplicationNetEnvironment::modrinthApiToken() const
{
    return m_sources.modrinthApiToken ? m_sources.modrinthApiToken() : QString();
}

HttpMetaCache* ApplicationNetEnvironment::metacache()
{
    return m_sources.metacache ? m_sources.metacache() : nullptr;
}

int ApplicationNetEnvironment::intSetting(const char* id, int fallback, int minimum) const
{
    SettingsObject* settings = m_sources.settings ? m_sources.settings() : nullptr;
    if (!settings)
        return fallback;
    bool ok = false;
    const int value = settings->get(QString::fromLatin1(id)).toInt(&ok);
    // Values out of range are replaced, not clamped: with fallback 6 and minimum 1, a stored 8
    // stays 8, while 0 and "abc" both give 6.
    return ok && value >= minimum ? value : fallback;
}

int ApplicationNetEnvironment::numberOfConcurrentDownloads() const
{
    return intSetting("NumberOfConcurrentDownloads", 6, 1);
}

int ApplicationNetEnvironment::networkRetryLimit() const
{
    // The minimum of 0 lets a user turn retries off.
    return intSetting("NetworkRetryLimit", 2, 0);
}

int ApplicationNetEnvironment::requestTimeoutSeconds() const
{
    return intSetting("RequestTimeout", 15, 1);
}
