#include "auth/CapeChange.h"

#include "auth/AuthUrls.h"
#include "auth/GameApiRequest.h"

#include <QJsonDocument>
#include <QJsonObject>

Net::Request::Ptr CapeChange::make(const QString& token, const QString& capeId)
{
    const QUrl url = AuthUrls::minecraftApi(QStringLiteral("/minecraft/profile/capes/active"));
    if (capeId.isEmpty())
        return makeGameApiRequest({ Net::Method::DELETE, url, {}, 0, QStringLiteral("CapeChange") }, token);
    const QByteArray body = QJsonDocument(QJsonObject{ { "capeId", capeId } }).toJson(QJsonDocument::Compact);
    auto request = makeGameApiRequest({ Net::Method::PUT, url, body, 0, QStringLiteral("CapeChange") }, token);
    request->addHeaderProxy(new Net::RawHeaderProxy(QList<Net::HeaderPair>{ { "Content-Type", "application/json" } }));
    return request;
}
