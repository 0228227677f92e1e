#include "auth/AuthSession.h"

#include <QJsonDocument>
#include <QJsonObject>

void AuthSession::makeOffline(const QString& offlineName)
{
    client_token = QStringLiteral("-");
    access_token = QStringLiteral("0");
    player_name = offlineName;
    session = QStringLiteral("-");
}

void AuthSession::makeDemo(const QString& name, const QString& playerUuid)
{
    client_token = QStringLiteral("-");
    access_token = QStringLiteral("0");
    player_name = name;
    uuid = playerUuid;
    session = QStringLiteral("-");
    status = LaunchMode::Demo;
}

QString AuthSession::serializeUserProperties() const
{
    return QString::fromUtf8(QJsonDocument(QJsonObject()).toJson(QJsonDocument::Compact));
}

QString AuthSession::sessionText(const QString& accessToken, const QString& profileId)
{
    if (accessToken.isEmpty())
        return QStringLiteral("-");
    return QStringLiteral("token:%1:%2").arg(accessToken, profileId);
}
