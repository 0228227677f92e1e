#include "net/Environment.h"

#include "buildconfig/BuildConfig.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>

namespace Net {

Environment::~Environment() = default;

namespace {

QPointer<QNetworkAccessManager>& defaultManager()
{
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

// Runs while the application object is still set. Its children go later, once
// it is not: events the manager's HTTP thread delivers then are dropped, and
// the clean-up of a request aborted at the end (its delete, queued to that
// thread) would never run.
void deleteDefaultManager()
{
    delete defaultManager().data();
}

}  // namespace

QNetworkAccessManager* Environment::network()
{
    QPointer<QNetworkAccessManager>& manager = defaultManager();
    if (!manager) {
        QCoreApplication* application = QCoreApplication::instance();
        manager = new QNetworkAccessManager(application);
        if (application)
            qAddPostRoutine(&deleteDefaultManager);
    }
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

qint64 Environment::inMemoryBodyLimit(BodyKind kind) const
{
    constexpr qint64 mebibyte = 1024 * 1024;
    switch (kind) {
        case BodyKind::Page:
            return 128 * mebibyte;
        case BodyKind::Manifest:
            return 64 * mebibyte;
        case BodyKind::Index:
            return 256 * mebibyte;
    }
    return 128 * mebibyte;
}

}  // namespace Net
