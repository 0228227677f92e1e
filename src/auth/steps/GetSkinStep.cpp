#include "auth/steps/GetSkinStep.h"

#include "auth/AuthLogging.h"
#include "auth/AuthRequest.h"

namespace {
bool fetchable(const QString& url)
{
    const QUrl parsed(url);
    return parsed.isValid() && (parsed.scheme() == QLatin1String("https") || parsed.scheme() == QLatin1String("http"));
}
}  // namespace

QString GetSkinStep::describe() const
{
    return tr("Getting skin and capes.");
}

void GetSkinStep::perform()
{
    const MinecraftProfile& profile = m_data->minecraftProfile;
    if (profile.skin.data.isEmpty() && fetchable(profile.skin.url))
        m_pending.append(QString());
    for (const Cape& cape : profile.capes) {
        if (cape.data.isEmpty() && fetchable(cape.url))
            m_pending.append(cape.id);
    }
    next();
}

void GetSkinStep::next()
{
    if (m_pending.isEmpty()) {
        succeed();
        return;
    }
    m_currentKey = m_pending.takeFirst();
    const MinecraftProfile& profile = m_data->minecraftProfile;
    const QString url = m_currentKey.isEmpty() ? profile.skin.url : profile.capes.value(m_currentKey).url;
    connect(newRequest(), &AuthRequest::finished, this, &GetSkinStep::onReply);
    m_request->get(QUrl(url), { { "Accept", "image/png" } });
}

void GetSkinStep::onReply()
{
    const AuthRequest& request = *m_request;
    const QByteArray body = request.body();
    if (!request.isSuccess() || !body.startsWith("\x89PNG")) {
        qCWarning(authLogC) << "Could not download a" << (m_currentKey.isEmpty() ? "skin" : "cape")
                            << "image: HTTP status" << request.status();
    } else if (m_currentKey.isEmpty()) {
        m_data->minecraftProfile.skin.data = body;
    } else if (m_data->minecraftProfile.capes.contains(m_currentKey)) {
        m_data->minecraftProfile.capes[m_currentKey].data = body;
    }
    next();
}
