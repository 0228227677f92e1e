#include "auth/steps/LauncherLoginStep.h"

#include "auth/AuthLogging.h"
#include "auth/AuthRequest.h"
#include "auth/AuthUrls.h"

#include <QJsonDocument>

QString LauncherLoginStep::describe() const
{
    return tr("Getting Minecraft access token.");
}

void LauncherLoginStep::perform()
{
    const QString uhs = m_data->xboxApiToken.extra.value("uhs").toString();
    const QJsonObject body{
        { "xtoken", QStringLiteral("XBL3.0 x=%1;%2").arg(uhs, m_data->xboxApiToken.token) },
        { "platform", "PC_LAUNCHER" },
    };
    connect(newRequest(), &AuthRequest::finished, this, &LauncherLoginStep::onReply);
    m_request->post(AuthUrls::minecraftApi(QStringLiteral("/launcher/login")),
                    QJsonDocument(body).toJson(QJsonDocument::Compact), AuthRequest::jsonHeaders());
}

void LauncherLoginStep::onReply()
{
    const AuthRequest& request = *m_request;
    if (!request.isSuccess()) {
        failRequest(request, tr("Minecraft Services"));
        return;
    }
    const QJsonObject reply = jsonObject(request.body());
    const QString token = reply.value("access_token").toString();
    if (token.isEmpty()) {
        fail(Errored, unreadableReply(tr("Minecraft Services")));
        return;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const qint64 lifetime = reply.value("expires_in").toInteger(86400);
    m_data->yggdrasilToken = Token();
    m_data->yggdrasilToken.token = token;
    m_data->yggdrasilToken.issueInstant = now;
    m_data->yggdrasilToken.notAfter = now.addSecs(lifetime);
    qCDebug(authCredentialsLogC) << "Minecraft access token received, valid for" << lifetime << "seconds";
    emit tokensChanged();
    succeed();
}
