/*
 * Turns one JSON object of the pack list into an IndexedPack. Required keys are read in turn and
 * the first one missing or of the wrong type ends the reading with its error, so after a failure
 * the pack may be partly filled and should be dropped.
 */
#include "modpacks/atlauncher/PackIndex.h"

#include "core/Json.h"

#include <QRegularExpression>

namespace ATLauncher {

std::expected<void, QString> readIndexedPack(IndexedPack& pack, const QJsonObject& object)
{
    auto id = requireKey<int>(object, QStringLiteral("id"));
    if (!id)
        return std::unexpected(id.error());
    pack.id = *id;
    auto position = requireKey<int>(object, QStringLiteral("position"));
    if (!position)
        return std::unexpected(position.error());
    pack.position = *position;
    auto name = requireKey<QString>(object, QStringLiteral("name"));
    if (!name)
        return std::unexpected(name.error());
    pack.name = *name;
    auto type = requireKey<QString>(object, QStringLiteral("type"));
    if (!type)
        return std::unexpected(type.error());
    // Any type other than exactly "private" is taken as public.
    pack.type = *type == u"private" ? PackType::Private : PackType::Public;

    auto versions = requireKey<QJsonArray>(object, QStringLiteral("versions"));
    if (!versions)
        return std::unexpected(versions.error());
    for (const QJsonValue& element : *versions) {
        auto versionObject = requireObject(element, QStringLiteral("Value"));
        if (!versionObject)
            return std::unexpected(versionObject.error());
        IndexedVersion version;
        auto text = requireKey<QString>(*versionObject, QStringLiteral("version"));
        if (!text)
            return std::unexpected(text.error());
        version.version = *text;
        auto minecraft = requireKey<QString>(*versionObject, QStringLiteral("minecraft"));
        if (!minecraft)
            return std::unexpected(minecraft.error());
        version.minecraft = *minecraft;
        // Versions are added to those already there, so pass a fresh pack.
        pack.versions.append(version);
    }

    // Optional keys: when missing or of another type they give false and an empty text.
    pack.system = object.value(QStringLiteral("system")).toBool();
    pack.description = object.value(QStringLiteral("description")).toString();

    static const QRegularExpression outsideAscii(QStringLiteral("[^A-Za-z0-9]"));
    // Works on a copy, as remove() changes the string in place: "My Pack 2!" becomes
    // "mypack2.png".
    pack.safeName = QString(*name).remove(outsideAscii).toLower() + QStringLiteral(".png");
    return {};
}

}  // namespace ATLauncher
