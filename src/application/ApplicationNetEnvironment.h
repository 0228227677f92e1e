#pragma once

#include "net/Environment.h"

#include <functional>

class SettingsObject;

// The network layer's view of the running program: its one network manager,
// user agent, API keys and download cache, and the download settings.
class ApplicationNetEnvironment : public Net::Environment {
public:
    struct Sources {
        std::function<QNetworkAccessManager*()> network;
        std::function<HttpMetaCache*()> metacache;
        std::function<SettingsObject*()> settings;
        std::function<QString()> userAgent;
        std::function<QString()> flameApiKey;
        std::function<QString()> modrinthApiToken;
    };
    explicit ApplicationNetEnvironment(Sources sources);

    QNetworkAccessManager* network() override;
    QString userAgent() const override;
    QString flameApiKey() const override;
    QString modrinthApiToken() const override;
    HttpMetaCache* metacache() override;
    int numberOfConcurrentDownloads() const override;
    int networkRetryLimit() const override;
    int requestTimeoutSeconds() const override;

private:
    int intSetting(const char* id, int fallback, int minimum) const;
    Sources m_sources;
};
