#include "auth/steps/MinecraftProfileStep.h"

#include "auth/AuthLogging.h"
#include "auth/AuthRequest.h"
#include "auth/AuthUrls.h"

#include <QJsonArray>

QString MinecraftProfileStep::describe() const
{
    return tr("Fetching the Minecraft profile.");
}

void MinecraftProfileStep::perform()
{
    auto headers = AuthRequest::jsonHeaders();
    headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + m_data->yggdrasilToken.token.toUtf8()));
    connect(newRequest(), &AuthRequest::finished, this, &MinecraftProfileStep::onReply);
    m_request->get(AuthUrls::minecraftApi(QStringLiteral("/minecraft/profile")), headers);
}

bool MinecraftProfileStep::parseProfile(const QByteArray& body, MinecraftProfile& out)
{
    const QJsonObject reply = jsonObject(body);
    MinecraftProfile profile;
    profile.id = reply.value("id").toString();
    profile.name = reply.value("name").toString();
    if (profile.id.isEmpty() || profile.name.isEmpty())
        return false;
    for (const QJsonValue& value : reply.value("skins").toArray()) {
        const QJsonObject skin = value.toObject();
        if (skin.value("state").toString() != QLatin1String("ACTIVE"))
            continue;
        profile.skin.id = skin.value("id").toString();
        profile.skin.url = skin.value("url").toString();
        profile.skin.variant = skin.value("variant").toString();
        // Keep the image already held when the skin did not change.
        if (profile.skin.url == out.skin.url)
            profile.skin.data = out.skin.data;
        break;
    }
    for (const QJsonValue& value : reply.value("capes").toArray()) {
        const QJsonObject object = value.toObject();
        Cape cape;
        cape.id = object.value("id").toString();
        cape.url = object.value("url").toString();
        cape.alias = object.value("alias").toString();
        if (cape.id.isEmpty())
            continue;
        if (out.capes.contains(cape.id) && out.capes.value(cape.id).url == cape.url)
            cape.data = out.capes.value(cape.id).data;
        if (object.value("state").toString() == QLatin1String("ACTIVE"))
            profile.currentCape = cape.id;
        profile.capes.insert(cape.id, cape);
    }
    out = profile;
    return true;
}

void MinecraftProfileStep::onReply()
{
    const AuthRequest& request = *m_request;
    if (request.status() == 404 && !request.isNetworkFailure()) {
        // Signed in, but the account has not chosen a profile name yet.
        qCDebug(authLogC) << "The account has no game profile yet";
        m_data->minecraftProfile = MinecraftProfile();
        succeed();
        return;
    }
    if (!request.isSuccess()) {
        failRequest(request, tr("Minecraft Services"));
        return;
    }
    if (!parseProfile(request.body(), m_data->minecraftProfile)) {
        fail(Errored, unreadableReply(tr("Minecraft Services")));
        return;
    }
    succeed();
}
