/*
 * Builds a request that collects its reply in memory and sends the token, as UTF-8, in its
 * Authorization header.
 */
#include "game/auth/GameApiRequest.h"

#include "net/ByteArraySink.h"

Net::Request::Ptr makeGameApiRequest(Net::RequestSpec spec, const QString& token)
{
    auto request = Net::Request::make(spec);
    request->setSink(std::make_unique<Net::ByteArraySink>());
    request->addHeaderProxy(new Net::RawHeaderProxy(QList<Net::HeaderPair>{ { "Authorization", QStringLiteral("Bearer %1").arg(token).toUtf8() } }));
    return request;
}
