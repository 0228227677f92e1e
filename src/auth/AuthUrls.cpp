#include "auth/AuthUrls.h"

#include "buildconfig/BuildConfig.h"

namespace {
QUrl join(QString base, const QString& path)
{
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + path);
}
}  // namespace

namespace AuthUrls {

QUrl identity(const QString& path)
{
    return join(BuildConfig.msaIdentityUrl, QStringLiteral("/consumers/oauth2/v2.0/") + path);
}

QUrl deviceLoginPage()
{
    return QUrl(BuildConfig.msaDeviceLoginUrl);
}

QUrl xboxUser(const QString& path)
{
    return join(BuildConfig.xboxUserAuthUrl, path);
}

QUrl xsts(const QString& path)
{
    return join(BuildConfig.xboxXstsUrl, path);
}

QUrl minecraftApi(const QString& path)
{
    return join(BuildConfig.minecraftApiUrl, path);
}

}  // namespace AuthUrls
