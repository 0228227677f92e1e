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

// The XSTS refusals of Xbox Live, by their XErr code (0x8015DCxx).
QString XboxAuthorizationStep::xerrMessage(qint64 xerr)
{
    switch (xerr) {
        case 2148916227LL:  // 0x8015DC03: enforcement ban
            return tr("This Microsoft account was banned from Xbox Live, so it cannot sign in to the game. "
                      "See the account's enforcement page at xbox.com for why and how to appeal.");
        case 2148916229LL:  // 0x8015DC05: parental restriction
            return tr("This account is restricted: a parent or guardian has to allow online play in the Xbox family settings.");
        case 2148916233LL:  // 0x8015DC09: no Xbox account
            return tr("This Microsoft account has no Xbox profile yet. Sign in once at xbox.com to create one, then try again.");
        case 2148916234LL:  // 0x8015DC0A: terms of use not accepted
            return tr("This account has not accepted the Xbox terms of service yet. Sign in at xbox.com to accept them, then try again.");
        case 2148916235LL:  // 0x8015DC0B: country not allowed
            return tr("Xbox Live is not available in this account's country or region, so it cannot sign in to the game.");
        case 2148916236LL:  // 0x8015DC0C and 0x8015DC0D: adult verification (South Korea)
        case 2148916237LL:
            return tr("This account needs adult verification (required in South Korea) before it can sign in. "
                      "Verify it on the Xbox website, then try again.");
        case 2148916238LL:  // 0x8015DC0E: child not in a family
            return tr("This account belongs to a child and has to be added to a family by an adult before it can sign in.");
        case 2148916262LL:  // 0x8015DC26: invalid user token
            return tr("Xbox Live did not accept this account's sign-in: its Xbox user token is not valid. Sign in again.");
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
            if (xerr != 0) {
                // A code not known here: named, for whoever looks it up.
                qCWarning(authLogC).noquote() << describe() << "failed: HTTP status 401, XErr" << xerr;
                fail(Errored, tr("Xbox Live refused the sign-in (HTTP 401, XErr %1): it did not accept this account. "
                                 "Sign in again; if it is refused again, sign in at xbox.com to see what the account needs.")
                                  .arg(xerr));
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
