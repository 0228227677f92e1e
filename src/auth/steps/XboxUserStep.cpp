#include "auth/steps/XboxUserStep.h"

#include "auth/AuthLogging.h"
#include "auth/AuthRequest.h"
#include "auth/AuthUrls.h"

#include <QJsonArray>
#include <QJsonDocument>

QString XboxUserStep::describe() const
{
    return tr("Logging in to Xbox Live.");
}

void XboxUserStep::perform()
{
    const QJsonObject body{
        { "Properties", QJsonObject{ { "AuthMethod", "RPS" },
                                     { "SiteName", "user.auth.xboxlive.com" },
                                     { "RpsTicket", QStringLiteral("d=") + m_data->msaToken.token } } },
        { "RelyingParty", "http://auth.xboxlive.com" },
        { "TokenType", "JWT" },
    };
    auto headers = AuthRequest::jsonHeaders();
    headers.append(qMakePair(QByteArray("x-xbl-contract-version"), QByteArray("1")));
    connect(newRequest(), &AuthRequest::finished, this, &XboxUserStep::onReply);
    m_request->post(AuthUrls::xboxUser(QStringLiteral("/user/authenticate")),
                    QJsonDocument(body).toJson(QJsonDocument::Compact), headers);
}

bool XboxUserStep::parseXboxToken(const QByteArray& body, Token& token)
{
    const QJsonObject reply = jsonObject(body);
    const QString value = reply.value("Token").toString();
    const QJsonArray xui = reply.value("DisplayClaims").toObject().value("xui").toArray();
    const QString uhs = xui.isEmpty() ? QString() : xui.first().toObject().value("uhs").toString();
    if (value.isEmpty() || uhs.isEmpty())
        return false;
    token = Token();
    token.token = value;
    token.issueInstant = QDateTime::fromString(reply.value("IssueInstant").toString(), Qt::ISODateWithMs);
    token.notAfter = QDateTime::fromString(reply.value("NotAfter").toString(), Qt::ISODateWithMs);
    token.extra.insert("uhs", uhs);
    return true;
}

void XboxUserStep::onReply()
{
    const AuthRequest& request = *m_request;
    if (!request.isSuccess()) {
        failRequest(request, tr("Xbox Live"));
        return;
    }
    if (!parseXboxToken(request.body(), m_data->userToken)) {
        fail(Errored, unreadableReply(tr("Xbox Live")));
        return;
    }
    qCDebug(authCredentialsLogC) << "Xbox Live user token received";
    succeed();
}
