#include "platforms/ModrinthPackIndex.h"

#include "core/FileSystem.h"
#include "core/Json.h"
#include "platforms/JsonRead.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <array>
#include <utility>

namespace Modrinth {

using PlatformJson::need;

namespace {

constexpr std::array<std::pair<const char*, ModPlatform::ResourceType>, 5> projectTypes{ {
    { "mod", ModPlatform::ResourceType::Mod },
    { "resourcepack", ModPlatform::ResourceType::ResourcePack },
    { "shader", ModPlatform::ResourceType::ShaderPack },
    { "datapack", ModPlatform::ResourceType::DataPack },
    { "modpack", ModPlatform::ResourceType::Modpack },
} };

bool arrayHolds(const QJsonObject& object, const char* key, const QString& text)
{
    return object.contains(QLatin1String(key)) && object.value(QLatin1String(key)).toArray().contains(text);
}

ModPlatform::DependencyType dependencyTypeFromText(const QString& text)
{
    if (text == QLatin1String("required"))
        return ModPlatform::DependencyType::Required;
    if (text == QLatin1String("optional"))
        return ModPlatform::DependencyType::Optional;
    if (text == QLatin1String("incompatible"))
        return ModPlatform::DependencyType::Incompatible;
    if (text == QLatin1String("embedded"))
        return ModPlatform::DependencyType::Embedded;
    return ModPlatform::DependencyType::Unknown;
}

// The first file whose name holds the preferred name or that is primary; the
// last file otherwise.
std::expected<QJsonObject, QString> chooseFile(const QJsonArray& files, const QString& preferredFileName)
{
    for (qsizetype i = 0; i + 1 < files.size(); ++i) {
        const QJsonObject file = files.at(i).toObject();
        auto name = need<QString>(file, QLatin1StringView("filename"));
        if (!name)
            return std::unexpected(name.error());
        if (!preferredFileName.isEmpty() && name->contains(preferredFileName))
            return file;
        auto primary = need<bool>(file, QLatin1StringView("primary"));
        if (!primary)
            return std::unexpected(primary.error());
        if (*primary)
            return file;
    }
    return files.last().toObject();
}

}  // namespace

QString gameVersionDisplayName(const QString& name)
{
    static const QString preRelease = QStringLiteral(" Pre-Release ");
    QString result = name;
    const bool marked = result.contains(QLatin1String("-pre"));
    if (marked)
        result.replace(QLatin1String("-pre"), preRelease);
    result.replace(QLatin1Char('-'), QLatin1Char(' '));
    if (marked)
        result.replace(QLatin1String(" Pre Release "), preRelease);
    return result;
}

QString projectTypeName(ModPlatform::ResourceType type)
{
    for (const auto& [text, value] : projectTypes) {
        if (value == type)
            return QString::fromLatin1(text);
    }
    qWarning() << "Invalid resource type for Modrinth API!" << int(type);
    return {};
}

bool isSideSupported(const QString& side)
{
    return side == QLatin1String("required") || side == QLatin1String("optional");
}

std::expected<void, QString> readIndexedPack(ModPlatform::IndexedPack& pack, const QJsonObject& object)
{
    const QString projectId = object.value(QLatin1String("project_id")).toString();
    pack.projectId = projectId;
    if (projectId.isEmpty()) {
        auto id = need<QString>(object, QLatin1StringView("id"));
        if (!id)
            return std::unexpected(id.error());
        pack.projectId = *id;
    }
    pack.provider = ModPlatform::ResourceProvider::Modrinth;

    auto title = need<QString>(object, QLatin1StringView("title"));
    if (!title)
        return std::unexpected(title.error());
    pack.name = *title;

    const QString type = object.value(QLatin1String("project_type")).toString();
    pack.resourceType = ModPlatform::ResourceType::Unknown;
    bool known = false;
    for (const auto& [text, value] : projectTypes) {
        if (type == QLatin1String(text)) {
            pack.resourceType = value;
            known = true;
            break;
        }
    }
    if (!known)
        qWarning() << "Invalid resource type for Modrinth API!" << type;
    const QString datapack = QStringLiteral("datapack");
    if (arrayHolds(object, "loaders", datapack) || arrayHolds(object, "all_project_types", datapack))
        pack.resourceType = ModPlatform::ResourceType::DataPack;

    pack.slug = object.value(QLatin1String("slug")).toString();
    pack.websiteUrl = pack.slug.isEmpty() ? QString() : ModPlatform::modrinthWebsiteUrl() + QStringLiteral("/mod/") + pack.slug;
    pack.description = object.value(QLatin1String("description")).toString();
    pack.logoUrl = object.value(QLatin1String("icon_url")).toString();
    pack.logoName = QStringLiteral("%1.%2").arg(pack.slug, QFileInfo(QUrl(pack.logoUrl).path()).suffix());

    if (object.contains(QLatin1String("author"))) {
        const QString author = object.value(QLatin1String("author")).toString();
        pack.authors = { { author, ModPlatform::modrinthWebsiteUrl() + QStringLiteral("/user/") + author } };
    }

    const bool client = isSideSupported(object.value(QLatin1String("client_side")).toString());
    const bool server = isSideSupported(object.value(QLatin1String("server_side")).toString());
    if (client && server)
        pack.side = ModPlatform::Side::Both;
    else if (client)
        pack.side = ModPlatform::Side::Client;
    else if (server)
        pack.side = ModPlatform::Side::Server;

    pack.extraDataLoaded = false;
    return readExtraPackData(pack, object);
}

std::expected<void, QString> readExtraPackData(ModPlatform::IndexedPack& pack, const QJsonObject& object)
{
    ModPlatform::ExtraPackData& extra = pack.extraData;
    extra.issuesUrl = ModPlatform::withoutOneTrailingSlash(object.value(QLatin1String("issues_url")).toString());
    extra.sourceUrl = ModPlatform::withoutOneTrailingSlash(object.value(QLatin1String("source_url")).toString());
    extra.wikiUrl = ModPlatform::withoutOneTrailingSlash(object.value(QLatin1String("wiki_url")).toString());
    extra.discordUrl = ModPlatform::withoutOneTrailingSlash(object.value(QLatin1String("discord_url")).toString());

    const QJsonArray donations = object.value(QLatin1String("donation_urls")).toArray();
    for (const QJsonValue& entry : donations) {
        auto donation = requireObject(entry, QStringLiteral("Value"));
        if (!donation)
            return std::unexpected(donation.error());
        extra.donate.append({ donation->value(QLatin1String("id")).toString(),
                              donation->value(QLatin1String("platform")).toString(),
                              donation->value(QLatin1String("url")).toString() });
    }

    extra.status = object.value(QLatin1String("status")).toString();
    extra.body = object.value(QLatin1String("body")).toString().remove(QStringLiteral("<br>"));
    pack.extraDataLoaded = !extra.body.isEmpty();
    return {};
}

std::expected<ModPlatform::IndexedVersion, QString> readIndexedVersion(const QJsonObject& object,
                                                                      const QString& preferredHashType,
                                                                      const QString& preferredFileName)
{
    ModPlatform::IndexedVersion version;
    auto projectId = need<QString>(object, QLatin1StringView("project_id"));
    if (!projectId)
        return std::unexpected(projectId.error());
    auto fileId = need<QString>(object, QLatin1StringView("id"));
    if (!fileId)
        return std::unexpected(fileId.error());
    auto date = need<QString>(object, QLatin1StringView("date_published"));
    if (!date)
        return std::unexpected(date.error());
    version.projectId = *projectId;
    version.fileId = *fileId;
    version.date = *date;

    auto gameVersions = need<QJsonArray>(object, QLatin1StringView("game_versions"));
    if (!gameVersions)
        return std::unexpected(gameVersions.error());
    if (gameVersions->isEmpty())
        return ModPlatform::IndexedVersion();
    for (const QJsonValue& entry : std::as_const(*gameVersions)) {
        const QString name = entry.toString();
        version.gameVersions.append(gameVersionDisplayName(name));
        version.gameVersions.append(name);
    }

    auto loaders = need<QJsonArray>(object, QLatin1StringView("loaders"));
    if (!loaders)
        return std::unexpected(loaders.error());
    for (const QJsonValue& entry : std::as_const(*loaders))
        version.loaders |= ModPlatform::fileLoaderFromName(entry.toString());

    auto name = need<QString>(object, QLatin1StringView("name"));
    if (!name)
        return std::unexpected(name.error());
    auto number = need<QString>(object, QLatin1StringView("version_number"));
    if (!number)
        return std::unexpected(number.error());
    auto type = need<QString>(object, QLatin1StringView("version_type"));
    if (!type)
        return std::unexpected(type.error());
    version.version = *name;
    version.versionNumber = *number;
    version.versionType = ModPlatform::versionTypeFromName(*type);

    // The API documents a null change log; it reads as none.
    const QJsonValue changelog = object.value(QLatin1String("changelog"));
    if (!changelog.isUndefined() && !changelog.isNull()) {
        auto text = need<QString>(object, QLatin1StringView("changelog"));
        if (!text)
            return std::unexpected(text.error());
        version.changelog = *text;
    }

    const QJsonArray dependencies = object.value(QLatin1String("dependencies")).toArray();
    for (const QJsonValue& entry : dependencies) {
        const QJsonObject dependency = entry.toObject();
        auto dependencyType = need<QString>(dependency, QLatin1StringView("dependency_type"));
        if (!dependencyType)
            return std::unexpected(dependencyType.error());
        version.dependencies.append({ dependency.value(QLatin1String("project_id")).toString(QStringLiteral("")),
                                      dependencyTypeFromText(*dependencyType),
                                      dependency.value(QLatin1String("version_id")).toString() });
    }

    auto files = need<QJsonArray>(object, QLatin1StringView("files"));
    if (!files)
        return std::unexpected(files.error());
    if (files->isEmpty()) {
        qWarning().noquote() << "Modrinth returned an unexpected empty list of files:"
                             << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
        return ModPlatform::IndexedVersion();
    }
    auto chosen = chooseFile(*files, preferredFileName);
    if (!chosen)
        return std::unexpected(chosen.error());
    const QJsonObject& file = *chosen;
    if (!file.contains(QLatin1String("url")))
        return ModPlatform::IndexedVersion();

    auto url = need<QString>(file, QLatin1StringView("url"));
    if (!url)
        return std::unexpected(url.error());
    auto fileName = need<QString>(file, QLatin1StringView("filename"));
    if (!fileName)
        return std::unexpected(fileName.error());
    auto primary = need<bool>(file, QLatin1StringView("primary"));
    if (!primary)
        return std::unexpected(primary.error());
    version.downloadUrl = *url;
    version.fileName = FS::removeInvalidFilenameChars(*fileName, QLatin1Char('-'));
    version.isPreferred = *primary || files->size() == 1;

    auto hashes = need<QJsonObject>(file, QLatin1StringView("hashes"));
    if (!hashes)
        return std::unexpected(hashes.error());
    QStringList candidates{ preferredHashType };
    candidates += ModPlatform::providerHashAlgorithms(ModPlatform::ResourceProvider::Modrinth);
    for (const QString& algorithm : candidates) {
        if (algorithm.isEmpty() || !hashes->contains(algorithm))
            continue;
        auto hash = requireKey<QString>(*hashes, algorithm);
        if (!hash)
            return std::unexpected(hash.error());
        version.hash = *hash;
        version.hashType = algorithm;
        break;
    }
    return version;
}

}  // namespace Modrinth
