#pragma once

#include <QString>
#include <QUrl>

// Addresses of the sign-in chain, built from the configured service bases.
namespace AuthUrls {
QUrl identity(const QString& path);  // <identity>/consumers/oauth2/v2.0/<path>
QUrl deviceLoginPage();
QUrl xboxUser(const QString& path);
QUrl xsts(const QString& path);
QUrl minecraftApi(const QString& path);
}  // namespace AuthUrls
