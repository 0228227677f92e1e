#include "net/Environment.h"

#include "buildconfig/BuildConfig.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>

namespace Net {

Environment::~Environment() = default;

QNetworkAccessManager* Environment::network()
{
    // Owned by the application object when there is one, so it goes before
    // the event loop machinery does.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return manager;
}

QString Environment::userAgent() const
{
    return BuildConfig.userAgent;
}

bool Environment::supportsFlame() const
{
    return !flameApiKey().isEmpty();
}

QString Environment::flameApiKey() const
{
    return {};
}

QString Environment::modrinthApiToken() const
{
    return {};
}

HttpMetaCache* Environment::metacache()
{
    return nullptr;
}

int Environment::numberOfConcurrentDownloads() const
{
    return 6;
}

int Environment::networkRetryLimit() const
{
    return 3;
}

int Environment::requestTimeoutSeconds() const
{
    return 15;
}

}  // namespace Net
