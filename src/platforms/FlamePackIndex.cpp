#include "platforms/FlamePackIndex.h"

#include "core/FileSystem.h"
#include "core/Json.h"
#include "platforms/JsonRead.h"

#include <array>
#include <utility>

namespace Flame {

using PlatformJson::need;

namespace {

constexpr std::array<std::pair<int, ModPlatform::ResourceType>, 6> classIds{ {
    { 6, ModPlatform::ResourceType::Mod },
    { 12, ModPlatform::ResourceType::ResourcePack },
    { 17, ModPlatform::ResourceType::World },
    { 6552, ModPlatform::ResourceType::ShaderPack },
    { 4471, ModPlatform::ResourceType::Modpack },
    { 6945, ModPlatform::ResourceType::DataPack },
} };

ModPlatform::IndexedVersionType releaseType(int value)
{
    switch (value) {
        case 1:
            return ModPlatform::IndexedVersionType::Release;
        case 2:
            return ModPlatform::IndexedVersionType::Beta;
        case 3:
            return ModPlatform::IndexedVersionType::Alpha;
        default:
            return ModPlatform::IndexedVersionType::Unknown;
    }
}

ModPlatform::DependencyType relationType(int value)
{
    switch (value) {
        case 1:
            return ModPlatform::DependencyType::Embedded;
        case 2:
            return ModPlatform::DependencyType::Optional;
        case 3:
            return ModPlatform::DependencyType::Required;
        case 4:
            return ModPlatform::DependencyType::Tool;
        case 5:
            return ModPlatform::DependencyType::Incompatible;
        case 6:
            return ModPlatform::DependencyType::Include;
        default:
            return ModPlatform::DependencyType::Unknown;
    }
}

// Game versions carry a dot; loader and side words are recognised; anything else is ignored.
void readGameVersionEntry(ModPlatform::IndexedVersion& version, const QString& entry)
{
    // A game version ("1.21.1"); no loader or side name holds a dot.
    if (entry.contains(QLatin1Char('.'))) {
        version.gameVersions.append(entry);
        return;
    }
    const QString word = entry.toLower();
    if (const auto loader = ModPlatform::fileLoaderFromName(word)) {
        version.loaders |= loader;
        return;
    }
    if (word != QLatin1String("client") && word != QLatin1String("server"))
        return;
    const ModPlatform::Side side = ModPlatform::sideFromName(word);
    if (version.side == ModPlatform::Side::None)
        version.side = side;
    else if (version.side != side)
        version.side = ModPlatform::Side::Both;
}

}  // namespace

ModPlatform::ResourceType resourceTypeFromClassId(int classId)
{
    for (const auto& [id, type] : classIds) {
        if (id == classId)
            return type;
    }
    return ModPlatform::ResourceType::Unknown;
}

std::expected<void, QString> readIndexedPack(ModPlatform::IndexedPack& pack, const QJsonObject& object)
{
    auto id = need<int>(object, QLatin1StringView("id"));
    if (!id)
        return std::unexpected(id.error());
    pack.projectId = *id;
    pack.provider = ModPlatform::ResourceProvider::CurseForge;

    auto name = need<QString>(object, QLatin1StringView("name"));
    if (!name)
        return std::unexpected(name.error());
    pack.name = *name;
    auto slug = need<QString>(object, QLatin1StringView("slug"));
    if (!slug)
        return std::unexpected(slug.error());
    pack.slug = *slug;

    const QJsonObject links = object.value(QLatin1String("links")).toObject();
    pack.websiteUrl = links.value(QLatin1String("websiteUrl")).toString();
    pack.description = object.value(QLatin1String("summary")).toString();

    const QJsonObject logo = object.value(QLatin1String("logo")).toObject();
    pack.logoName = logo.value(QLatin1String("title")).toString();
    pack.logoUrl = logo.value(QLatin1String("thumbnailUrl")).toString();
    if (pack.logoUrl.isEmpty())
        pack.logoUrl = logo.value(QLatin1String("url")).toString();

    const QJsonArray authors = object.value(QLatin1String("authors")).toArray();
    if (!authors.isEmpty()) {
        pack.authors.clear();
        for (const QJsonValue& entry : authors) {
            auto author = requireObject(entry, QStringLiteral("Value"));
            if (!author)
                return std::unexpected(author.error());
            auto authorName = need<QString>(*author, QLatin1StringView("name"));
            if (!authorName)
                return std::unexpected(authorName.error());
            auto authorUrl = need<QString>(*author, QLatin1StringView("url"));
            if (!authorUrl)
                return std::unexpected(authorUrl.error());
            pack.authors.append({ *authorName, *authorUrl });
        }
    }

    pack.resourceType = resourceTypeFromClassId(object.value(QLatin1String("classId")).toInt(0));

    pack.extraDataLoaded = false;
    pack.extraData.issuesUrl = ModPlatform::withoutOneTrailingSlash(links.value(QLatin1String("issuesUrl")).toString());
    pack.extraData.sourceUrl = ModPlatform::withoutOneTrailingSlash(links.value(QLatin1String("sourceUrl")).toString());
    pack.extraData.wikiUrl = ModPlatform::withoutOneTrailingSlash(links.value(QLatin1String("wikiUrl")).toString());
    if (!pack.extraData.body.isEmpty())
        pack.extraDataLoaded = true;
    return {};
}

std::expected<ModPlatform::IndexedVersion, QString> readIndexedVersion(const QJsonObject& object)
{
    auto gameVersions = need<QJsonArray>(object, QLatin1StringView("gameVersions"));
    if (!gameVersions)
        return std::unexpected(gameVersions.error());
    ModPlatform::IndexedVersion version;
    for (const QJsonValue& entry : std::as_const(*gameVersions))
        readGameVersionEntry(version, entry.toString());

    auto modId = need<int>(object, QLatin1StringView("modId"));
    if (!modId)
        return std::unexpected(modId.error());
    auto fileId = need<int>(object, QLatin1StringView("id"));
    if (!fileId)
        return std::unexpected(fileId.error());
    version.projectId = *modId;
    version.fileId = *fileId;

    auto date = need<QString>(object, QLatin1StringView("fileDate"));
    if (!date)
        return std::unexpected(date.error());
    version.date = *date;
    auto displayName = need<QString>(object, QLatin1StringView("displayName"));
    if (!displayName)
        return std::unexpected(displayName.error());
    version.version = *displayName;

    // Null for files the platform blocks from third-party downloads.
    version.downloadUrl = object.value(QLatin1String("downloadUrl")).toString();

    auto fileName = need<QString>(object, QLatin1StringView("fileName"));
    if (!fileName)
        return std::unexpected(fileName.error());
    version.fileName = FS::removeInvalidFilenameChars(*fileName, QLatin1Char('-'));

    auto release = need<int>(object, QLatin1StringView("releaseType"));
    if (!release)
        return std::unexpected(release.error());
    version.versionType = releaseType(*release);

    static const QStringList accepted = ModPlatform::providerHashAlgorithms(ModPlatform::ResourceProvider::CurseForge);
    const QJsonArray hashes = object.value(QLatin1String("hashes")).toArray();
    for (const QJsonValue& entry : hashes) {
        const QJsonObject hash = entry.toObject();
        const QString algorithm = hash.value(QLatin1String("algo")).toInt(1) == 2 ? QStringLiteral("md5") : QStringLiteral("sha1");
        if (!accepted.contains(algorithm))
            continue;
        auto value = need<QString>(hash, QLatin1StringView("value"));
        if (!value)
            return std::unexpected(value.error());
        version.hash = *value;
        version.hashType = algorithm;
        break;
    }

    const QJsonArray dependencies = object.value(QLatin1String("dependencies")).toArray();
    for (const QJsonValue& entry : dependencies) {
        const QJsonObject dependency = entry.toObject();
        auto dependencyId = need<int>(dependency, QLatin1StringView("modId"));
        if (!dependencyId)
            return std::unexpected(dependencyId.error());
        auto relation = need<int>(dependency, QLatin1StringView("relationType"));
        if (!relation)
            return std::unexpected(relation.error());
        version.dependencies.append({ *dependencyId, relationType(*relation), QString() });
    }
    return version;
}

std::expected<void, QString> readIndexedVersions(ModPlatform::IndexedPack& pack, const QJsonArray& files)
{
    auto read = PlatformJson::readEach<ModPlatform::IndexedVersion>(files, readIndexedVersion);
    if (!read)
        return std::unexpected(read.error());
    QList<ModPlatform::IndexedVersion> versions;
    versions.reserve(read->size());
    for (auto& version : *read) {
        if (!version.projectId.isValid())
            version.projectId = pack.projectId;
        if (version.fileId.isValid())
            versions.append(std::move(version));
    }
    ModPlatform::sortVersionsNewestFirst(versions);
    pack.versions = std::move(versions);
    pack.versionsLoaded = true;
    return {};
}

}  // namespace Flame
