/*
 * Turns the JSON answer to a share code request into records, from the outside in:
 * readShareCodeResponse reads the outer object, readShareCode the pack data in it, and
 * readShareCodeMod each optional mod. Each value is stored in the caller's record as soon as it is
 * read, so a read that fails leaves the earlier fields filled.
 */
#include "modpacks/atlauncher/ShareCode.h"

#include "core/Json.h"

namespace ATLauncher {

std::expected<void, QString> readShareCodeMod(ShareCodeMod& mod, const QJsonObject& object)
{
    auto selected = requireKey<bool>(object, QStringLiteral("selected"));
    if (!selected)
        return std::unexpected(selected.error());
    mod.selected = *selected;
    auto name = requireKey<QString>(object, QStringLiteral("name"));
    if (!name)
        return std::unexpected(name.error());
    mod.name = *name;
    return {};
}

std::expected<void, QString> readShareCode(ShareCode& data, const QJsonObject& object)
{
    auto pack = requireKey<QString>(object, QStringLiteral("pack"));
    if (!pack)
        return std::unexpected(pack.error());
    data.pack = *pack;
    auto version = requireKey<QString>(object, QStringLiteral("version"));
    if (!version)
        return std::unexpected(version.error());
    data.version = *version;
    auto mods = requireKey<QJsonObject>(object, QStringLiteral("mods"));
    if (!mods)
        return std::unexpected(mods.error());
    auto optional = requireKey<QJsonArray>(*mods, QStringLiteral("optional"));
    if (!optional)
        return std::unexpected(optional.error());
    for (const QJsonValue& element : *optional) {
        auto modObject = requireObject(element, QStringLiteral("Value"));
        if (!modObject)
            return std::unexpected(modObject.error());
        // Appended only once both its keys were read, so the list never holds a half-read mod.
        // Mods read before a failing one stay in it.
        ShareCodeMod mod;
        if (auto result = readShareCodeMod(mod, *modObject); !result)
            return result;
        data.mods.append(mod);
    }
    return {};
}

std::expected<void, QString> readShareCodeResponse(ShareCodeResponse& response, const QJsonObject& object)
{
    auto error = requireKey<bool>(object, QStringLiteral("error"));
    if (!error)
        return std::unexpected(error.error());
    response.error = *error;
    auto code = requireKey<int>(object, QStringLiteral("code"));
    if (!code)
        return std::unexpected(code.error());
    response.code = *code;
    // An absent or null message leaves the field as it was; a present one that is not a string is
    // still an error.
    if (object.contains(QStringLiteral("message")) && !object.value(QStringLiteral("message")).isNull()) {
        auto message = requireKey<QString>(object, QStringLiteral("message"));
        if (!message)
            return std::unexpected(message.error());
        response.message = *message;
    }
    // An answer that reports an error succeeds here with data untouched, so the caller must look
    // at response.error as well as the result.
    if (response.error)
        return {};
    auto data = requireKey<QJsonObject>(object, QStringLiteral("data"));
    if (!data)
        return std::unexpected(data.error());
    return readShareCode(response.data, *data);
}

}  // namespace ATLauncher
