#pragma once

#include "auth/AccountData.h"

#include <QByteArray>
#include <QString>

#include <expected>

// Fills the profile from a session-service profile reply: id, name, and from
// the base64 "textures" property the skin (with its variant) and a cape,
// recorded under the id "cape" and made current.
std::expected<void, QString> parseMinecraftProfileMojang(const QByteArray& data, MinecraftProfile& profile);
