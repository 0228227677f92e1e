#include "auth/steps/XboxAuthorizationStep.h"

#include "auth/AuthLogging.h"
#include "auth/AuthRequest.h"
#include "auth/AuthUrls.h"
#include "auth/steps/XboxUserStep.h"

#include <QJsonArray>
#include <QJsonDocument>

QString XboxAuthorizationStep::describe() const
{
    return tr("Getting authorization to access Minecraft services.");
}

void XboxAuthorizationStep::perform()
{
    const QJsonObject body{
        { "Properties", QJsonObject{ { "SandboxId", "RETAIL" }, { "UserTokens", QJsonArray{ m_data->userToken.token } } } },
        { "RelyingParty", "rp://api.minecraftservices.com/" },
        { "TokenType", "JWT" },
    };
    connect(newRequest(), &AuthRequest::finished, this, &XboxAuthorizationStep::onReply);
    m_request->post(AuthUrls::xsts(QStringLiteral("/xsts/authorize")), QJsonDocument(body).toJson(QJsonDocument::Compact),
                    AuthRequest::jsonHeaders());
}

QString XboxAuthorizationStep::xerrMessage(qint64 xerr)
{
    switch (xerr) {
        case 2148916227LL:
            return tr("This Microsoft account was banned from Xbox Live.");
        case 2148916229LL:
            return tr("This account is restricted: a parent or guardian has to allow online play in the Xbox family settings.");
        case 2148916233LL:
            return tr("This Microsoft account has no Xbox profile yet. Sign in once at xbox.com to create one, then try again.");
        case 2148916234LL:
            return tr("This account has not accepted the Xbox terms of service yet. Sign in at xbox.com to accept them, then try again.");
        case 2148916235LL:
            return tr("Xbox Live is not available in this account's country or region.");
        case 2148916236LL:
        case 2148916237LL:
            return tr("This account needs adult verification on the Xbox website before it can sign in.");
        case 2148916262LL:
            return tr("Xbox Live sign-ins are not allowed in this account's country or region.");
        case 2148916238LL:
            return tr("This account belongs to a child and has to be added to a family by an adult before it can sign in.");
        default:
            return {};
    }
}

void XboxAuthorizationStep::onReply()
{
    const AuthRequest& request = *m_request;
    if (!request.isSuccess()) {
        if (request.status() == 401) {
            const qint64 xerr = jsonObject(request.body()).value("XErr").toInteger();
            const QString message = xerrMessage(xerr);
            if (!message.isEmpty()) {
                qCWarning(authLogC).noquote() << describe() << "failed: HTTP status 401, XErr" << xerr;
                fail(Errored, message);
                return;
            }
        }
        failRequest(request, tr("Xbox Live"));
        return;
    }
    if (!XboxUserStep::parseXboxToken(request.body(), m_data->xboxApiToken)) {
        fail(Errored, unreadableReply(tr("Xbox Live")));
        return;
    }
    qCDebug(authCredentialsLogC) << "Xbox Live service token received";
    succeed();
}
