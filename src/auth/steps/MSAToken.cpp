#include "auth/steps/MSAToken.h"

#include "auth/AuthLogging.h"
#include "auth/AuthRequest.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

namespace MSAToken {

QString scope()
{
    return QStringLiteral("XboxLive.signin offline_access");
}

bool apply(AccountData* data, const QJsonObject& reply)
{
    const QString access = reply.value("access_token").toString();
    if (access.isEmpty())
        return false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    data->msaToken.token = access;
    data->refreshRefused = false;
    data->msaToken.issueInstant = now;
    const qint64 lifetime = reply.value("expires_in").toInteger(3600);
    data->msaToken.notAfter = now.addSecs(lifetime);
    const QString refresh = reply.value("refresh_token").toString();
    if (!refresh.isEmpty()) {
        const bool rotated = refresh != data->msaToken.refresh_token;
        data->msaToken.refresh_token = refresh;
        if (rotated)
            qCDebug(authCredentialsLogC) << "Microsoft refresh token rotated";
    }
    qCDebug(authCredentialsLogC) << "Microsoft access token received, valid for" << lifetime << "seconds";
    return true;
}

QString errorCode(const AuthRequest& request)
{
    const QJsonDocument doc = QJsonDocument::fromJson(request.body());
    return doc.object().value("error").toString();
}

bool saysAccountIsGone(const AuthRequest& request)
{
    const QJsonDocument doc = QJsonDocument::fromJson(request.body());
    // AADSTS50034: the user account does not exist in the directory.
    for (const QJsonValue& code : doc.object().value("error_codes").toArray()) {
        if (code.toInteger() == 50034)
            return true;
    }
    return false;
}

QString serviceName()
{
    return QCoreApplication::translate("AuthStep", "Microsoft");
}

}  // namespace MSAToken
