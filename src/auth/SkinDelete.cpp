#include "auth/SkinDelete.h"

#include "auth/AuthUrls.h"
#include "auth/GameApiRequest.h"

Net::Request::Ptr SkinDelete::make(const QString& token)
{
    return makeGameApiRequest({ Net::Method::DELETE, AuthUrls::minecraftApi(QStringLiteral("/minecraft/profile/skins/active")), {}, 0,
                                QStringLiteral("SkinDelete") },
                              token);
}
