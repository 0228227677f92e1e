#include "auth/steps/EntitlementsStep.h"

#include "auth/AuthLogging.h"
#include "auth/AuthRequest.h"
#include "auth/AuthUrls.h"

#include <QJsonArray>
#include <QUuid>

QString EntitlementsStep::describe() const
{
    return tr("Checking game ownership.");
}

void EntitlementsStep::perform()
{
    QUrl url = AuthUrls::minecraftApi(QStringLiteral("/entitlements/license"));
    url.setQuery(QStringLiteral("requestId=") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    auto headers = AuthRequest::jsonHeaders();
    headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + m_data->yggdrasilToken.token.toUtf8()));
    connect(newRequest(), &AuthRequest::finished, this, &EntitlementsStep::onReply);
    m_request->get(url, headers);
}

void EntitlementsStep::onReply()
{
    const AuthRequest& request = *m_request;
    if (!request.isSuccess()) {
        failRequest(request, tr("Minecraft Services"));
        return;
    }
    const QJsonObject reply = jsonObject(request.body());
    if (!reply.value("items").isArray()) {
        fail(Errored, unreadableReply(tr("Minecraft Services")));
        return;
    }
    bool owns = false;
    for (const QJsonValue& item : reply.value("items").toArray()) {
        const QString name = item.toObject().value("name").toString();
        if (name == QLatin1String("product_minecraft") || name == QLatin1String("game_minecraft"))
            owns = true;
    }
    m_data->minecraftEntitlement.ownsMinecraft = owns;
    m_data->minecraftEntitlement.canPlayMinecraft = owns;
    qCDebug(authLogC) << "Game ownership:" << owns;
    succeed();
}
