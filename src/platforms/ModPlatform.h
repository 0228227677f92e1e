#pragma once

// The provider-neutral vocabulary of the content pipeline: projects, versions,
// dependencies and the small tables that name them.

#include "core/ModPlatformHashes.h"
#include "platforms/ModLoaderType.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <memory>

namespace ModPlatform {

// ResourceProvider and ResourceType live beside the hash table in core.

enum class IndexedVersionType : std::uint8_t { Unknown = 0, Release = 1, Beta = 2, Alpha = 3 };

enum class Side : std::uint8_t { None = 0, Client = 1, Server = 2, Both = 3 };

enum class DependencyType : std::uint8_t {
    Required = 0,
    Optional = 1,
    Incompatible = 2,
    Embedded = 3,
    Tool = 4,
    Include = 5,
    Unknown = 6,
};

struct ModAuthor {
    QString name;
    QString url;
};

struct DonationData {
    QString id;
    QString platform;
    QString url;
};

// What a search hit may lack and a query of the single project supplies.
struct ExtraPackData {
    QList<DonationData> donate;
    QString issuesUrl;
    QString sourceUrl;
    QString wikiUrl;
    QString discordUrl;
    QString status;
    QString body;
};

struct Dependency {
    QVariant projectId;
    DependencyType type = DependencyType::Unknown;
    QString version;
};

// One downloadable file of one version of a project.
struct IndexedVersion {
    QVariant projectId;
    QVariant fileId;
    QString version;
    QString versionNumber;
    IndexedVersionType versionType = IndexedVersionType::Unknown;
    QStringList gameVersions;
    QString downloadUrl;
    QString date;
    QString fileName;  // a plain file name: never holds a folder part
    ModLoaderTypes loaders;
    QString hashType;
    QString hash;
    bool isPreferred = true;
    QString changelog;
    QList<Dependency> dependencies;
    Side side = Side::None;
    bool selected = false;
};

// One project on one platform. Shared through Ptr, and filled in place as its
// versions and extra data arrive.
struct IndexedPack {
    using Ptr = std::shared_ptr<IndexedPack>;

    QVariant projectId;
    ResourceProvider provider = ResourceProvider::Modrinth;
    QString name;
    QString slug;
    QString description;
    QList<ModAuthor> authors;
    QString logoName;
    QString logoUrl;
    QString websiteUrl;
    Side side = Side::None;
    bool versionsLoaded = false;
    QList<IndexedVersion> versions;
    bool extraDataLoaded = true;
    ExtraPackData extraData;
    ResourceType resourceType = ResourceType::Unknown;
};

struct Category {
    QString name;
    QString id;
};

// "modrinth", "curseforge", or null for any other value.
const char* providerId(ResourceProvider provider);
// "Modrinth", "CurseForge", or empty.
QString providerName(ResourceProvider provider);

// The project's web page; every provider but CurseForge counts as Modrinth.
QString projectPageUrl(ResourceProvider provider, const QVariant& projectId);
// One trailing "/" removed, as the readers store project links.
QString withoutOneTrailingSlash(QString url);
// A loader by which the platforms tag files (NeoForge, Forge, Cauldron,
// LiteLoader, Fabric, Quilt), matched exactly; 0 for any other word.
ModLoaderType fileLoaderFromName(const QString& name);

// Base addresses of the two platforms' websites, without a trailing "/".
QString modrinthWebsiteUrl();
QString curseForgeWebsiteUrl();

// Newest first by the date texts (plain text order); equal dates keep no fixed order.
void sortVersionsNewestFirst(QList<IndexedVersion>& versions);

extern const QMap<ResourceType, QString> resourceTypeNames;
// The display name; "unknown" for a kind without an entry.
QString resourceTypeName(ResourceType type);

QString sideName(Side side);
ModPlatform::Side sideFromName(const QString& name);

QString versionTypeName(IndexedVersionType type);
// Case-insensitive; Unknown when no name matches.
IndexedVersionType versionTypeFromName(const QString& name);

}  // namespace ModPlatform

Q_DECLARE_METATYPE(ModPlatform::IndexedPack)
Q_DECLARE_METATYPE(ModPlatform::IndexedPack::Ptr)
Q_DECLARE_METATYPE(ModPlatform::ResourceProvider)
