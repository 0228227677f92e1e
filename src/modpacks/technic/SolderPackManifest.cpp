/*
 * Copies a Solder server's parsed JSON into plain records, with one reader for a pack and one for
 * a single build. Each required key is looked up and checked before its value is stored, so the
 * first lookup that fails ends the reading and its error text goes to the caller unchanged. The
 * build reader passes its array elements one by one to a file-local helper, which yields a
 * complete mod or an error.
 */
#include "modpacks/technic/SolderPackManifest.h"

#include "core/Json.h"

namespace Technic {

std::expected<void, QString> readSolderPack(SolderPack& pack, const QJsonObject& object)
{
    auto recommended = requireKey<QString>(object, QStringLiteral("recommended"));
    if (!recommended)
        return std::unexpected(recommended.error());
    pack.recommended = *recommended;

    auto latest = requireKey<QString>(object, QStringLiteral("latest"));
    if (!latest)
        return std::unexpected(latest.error());
    pack.latest = *latest;

    auto builds = requireKey<QJsonArray>(object, QStringLiteral("builds"));
    if (!builds)
        return std::unexpected(builds.error());
    // An empty array passes and adds nothing.
    for (const QJsonValue& element : *builds) {
        auto build = requireString(element, QStringLiteral("Value"));
        if (!build)
            return std::unexpected(build.error());
        pack.builds.append(*build);
    }
    return {};
}

namespace {

std::expected<SolderPackBuild::Mod, QString> readMod(const QJsonValue& element)
{
    auto object = requireObject(element, QStringLiteral("Value"));
    if (!object)
        return std::unexpected(object.error());
    SolderPackBuild::Mod mod;
    auto name = requireKey<QString>(*object, QStringLiteral("name"));
    if (!name)
        return std::unexpected(name.error());
    mod.name = *name;
    // The version alone is optional: a missing or non-string value becomes an empty string instead
    // of an error.
    mod.version = object->value(QStringLiteral("version")).toString();
    auto md5 = requireKey<QString>(*object, QStringLiteral("md5"));
    if (!md5)
        return std::unexpected(md5.error());
    mod.md5 = *md5;
    auto url = requireKey<QString>(*object, QStringLiteral("url"));
    if (!url)
        return std::unexpected(url.error());
    mod.url = *url;
    return mod;
}

}  // namespace

std::expected<void, QString> readSolderPackBuild(SolderPackBuild& build, const QJsonObject& object)
{
    auto minecraft = requireKey<QString>(object, QStringLiteral("minecraft"));
    if (!minecraft)
        return std::unexpected(minecraft.error());
    build.minecraft = *minecraft;

    auto mods = requireKey<QJsonArray>(object, QStringLiteral("mods"));
    if (!mods)
        return std::unexpected(mods.error());
    // A mod joins the list only once all its fields were read. If the third of five elements is
    // bad, the record holds two mods and the caller gets the error.
    for (const QJsonValue& element : *mods) {
        auto mod = readMod(element);
        if (!mod)
            return std::unexpected(mod.error());
        build.mods.append(*mod);
    }
    return {};
}

}  // namespace Technic
