#include "auth/MojangProfileParser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>

std::expected<void, QString> parseMinecraftProfileMojang(const QByteArray& data, MinecraftProfile& profile)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        return std::unexpected(QObject::tr("The profile reply is not JSON: %1").arg(error.errorString()));
    const QJsonObject root = document.object();
    const QString id = root.value("id").toString();
    const QString name = root.value("name").toString();
    if (!document.isObject() || id.isEmpty() || name.isEmpty())
        return std::unexpected(QObject::tr("The reply is not a player profile."));

    QByteArray payload;
    for (const QJsonValue& value : root.value("properties").toArray()) {
        const QJsonObject property = value.toObject();
        if (property.value("name").toString() == QLatin1String("textures")) {
            payload = QByteArray::fromBase64(property.value("value").toString().toLatin1());
            break;
        }
    }
    const QJsonObject texturesRoot = QJsonDocument::fromJson(payload).object();
    if (payload.isEmpty() || !texturesRoot.value("textures").isObject())
        return std::unexpected(QObject::tr("The player profile has no textures."));
    const QJsonObject textures = texturesRoot.value("textures").toObject();

    profile.id = id;
    profile.name = name;
    const QJsonObject skin = textures.value("SKIN").toObject();
    profile.skin = {};
    profile.skin.url = skin.value("url").toString();
    const bool slim = skin.value("metadata").toObject().value("model").toString() == QLatin1String("slim");
    profile.skin.variant = slim ? QStringLiteral("SLIM") : QStringLiteral("CLASSIC");
    profile.capes.clear();
    profile.currentCape.clear();
    const QJsonObject cape = textures.value("CAPE").toObject();
    if (!cape.value("url").toString().isEmpty()) {
        Cape record;
        record.id = QStringLiteral("cape");
        record.url = cape.value("url").toString();
        profile.capes.insert(record.id, record);
        profile.currentCape = record.id;
    }
    return {};
}
