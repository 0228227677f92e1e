/*
 * Translates loader, side, version type, provider and resource type values to and from text,
 * builds project page addresses and orders version lists by date. The name tables at the top are
 * the single source for both directions: one helper searches them by value, another by text, and
 * the public functions differ in their fallback, case rule and extra filtering. Unknown input
 * yields an empty or fallback value rather than an error. Apart from the version sort, which
 * rewrites its argument, the functions only read constants and build settings.
 */
#include "platforms/ModPlatform.h"

#include "buildconfig/BuildConfig.h"

#include <QObject>

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>
#include <vector>

namespace ModPlatform {

namespace {

// Holds DataPack too, so it can be turned into text; modLoaderFromName has to filter it out again
// on the way back.
constexpr std::array<std::pair<ModLoaderType, const char*>, 12> loaderNames{ {
    { NeoForge, "neoforge" },
    { Forge, "forge" },
    { Cauldron, "cauldron" },
    { LiteLoader, "liteloader" },
    { Fabric, "fabric" },
    { Quilt, "quilt" },
    { DataPack, "datapack" },
    { Babric, "babric" },
    { BtaBabric, "bta-babric" },
    { LegacyFabric, "legacy-fabric" },
    { Ornithe, "ornithe" },
    { Rift, "rift" },
} };

constexpr std::array<std::pair<Side, const char*>, 4> sideNames{ {
    { Side::Client, "client" },
    { Side::Server, "server" },
    { Side::Both, "both" },
    { Side::None, "" },
} };

constexpr std::array<std::pair<IndexedVersionType, const char*>, 4> versionTypeNames{ {
    { IndexedVersionType::Unknown, "Unknown" },
    { IndexedVersionType::Release, "Release" },
    { IndexedVersionType::Beta, "Beta" },
    { IndexedVersionType::Alpha, "Alpha" },
} };

// Text of the first table entry with the value; empty when none has it.
template <typename Table, typename Value>
QString nameIn(const Table& table, Value value)
{
    // Compares the whole value, not single bits: Forge | Fabric is 2 + 16 = 18, equals no entry
    // and so gives an empty name.
    for (const auto& [entry, name] : table) {
        if (entry == value)
            return QString::fromLatin1(name);
    }
    return {};
}

// Value of the first table entry whose text matches; the fallback when none does.
template <typename Table, typename Value>
Value valueIn(const Table& table, const QString& name, Value fallback, Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    for (const auto& [entry, text] : table) {
        if (name.compare(QLatin1String(text), cs) == 0)
            return entry;
    }
    return fallback;
}

// Strips every slash at the end, so a path starting with a slash can be appended: "a//" becomes
// "a", where withoutOneTrailingSlash leaves "a/".
QString withoutTrailingSlash(QString url)
{
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

// Registered before main, so queued connections and item models can carry the records.
const int registeredTypes = [] {
    qRegisterMetaType<IndexedPack>("ModPlatform::IndexedPack");
    qRegisterMetaType<IndexedPack::Ptr>("ModPlatform::IndexedPack::Ptr");
    qRegisterMetaType<ResourceProvider>("ModPlatform::ResourceProvider");
    qRegisterMetaType<QList<IndexedPack>>("QList<ModPlatform::IndexedPack>");
    return 0;
}();

}  // namespace

// The order is not that of the bits: Fabric is 16 and Quilt 32, yet Quilt comes first. Built
// during static initialisation, so initialisers of statics in other source files must not rely on
// it.
const QList<ModLoaderType> allModLoaders{ NeoForge, Forge,        Cauldron, LiteLoader, Quilt, Fabric,
                                          Babric,   BtaBabric,    LegacyFabric, Ornithe, Rift };

const QMap<ResourceType, QString> resourceTypeNames{
    { ResourceType::Mod, QObject::tr("mod") },
    { ResourceType::ResourcePack, QObject::tr("resource pack") },
    { ResourceType::ShaderPack, QObject::tr("shader pack") },
    { ResourceType::DataPack, QObject::tr("data pack") },
    { ResourceType::World, QObject::tr("world save") },
    { ResourceType::TexturePack, QObject::tr("texture pack") },
    { ResourceType::Unknown, QObject::tr("unknown") },
};

QString modLoaderName(ModLoaderType type)
{
    return nameIn(loaderNames, type);
}

ModLoaderType modLoaderFromName(const QString& name)
{
    const ModLoaderType loader = valueIn(loaderNames, name, ModLoaderType(0));
    return loader == DataPack ? ModLoaderType(0) : loader;
}

// Walks allModLoaders rather than the bits, which sets the order and drops DataPack: Fabric |
// Quilt | DataPack gives Quilt, Fabric.
QList<ModLoaderType> modLoaderList(ModLoaderTypes types)
{
    QList<ModLoaderType> result;
    for (const ModLoaderType loader : allModLoaders) {
        if (types.testFlag(loader))
            result.append(loader);
    }
    return result;
}

// Returns a null pointer for a value outside the enum, so check before building a QString or
// comparing.
const char* providerId(ResourceProvider provider)
{
    switch (provider) {
        case ResourceProvider::Modrinth:
            return "modrinth";
        case ResourceProvider::CurseForge:
            return "curseforge";
    }
    return nullptr;
}

QString providerName(ResourceProvider provider)
{
    switch (provider) {
        case ResourceProvider::Modrinth:
            return QStringLiteral("Modrinth");
        case ResourceProvider::CurseForge:
            return QStringLiteral("CurseForge");
    }
    return {};
}

QString withoutOneTrailingSlash(QString url)
{
    if (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

// Narrower than modLoaderFromName: "quilt" gives Quilt, while "babric", though a known loader,
// gives 0.
ModLoaderType fileLoaderFromName(const QString& name)
{
    const ModLoaderType loader = modLoaderFromName(name);
    const ModLoaderTypes tagged = NeoForge | Forge | Cauldron | LiteLoader | Fabric | Quilt;
    return tagged.testFlag(loader) ? loader : ModLoaderType(0);
}

QString modrinthWebsiteUrl()
{
    return withoutTrailingSlash(BuildConfig.modrinthWebsiteUrl);
}

QString curseForgeWebsiteUrl()
{
    return withoutTrailingSlash(BuildConfig.curseForgeWebsiteUrl);
}

// Any provider other than CurseForge takes the Modrinth form.
QString projectPageUrl(ResourceProvider provider, const QVariant& projectId)
{
    if (provider == ResourceProvider::CurseForge)
        return curseForgeWebsiteUrl() + QStringLiteral("/projects/") + projectId.toString();
    return modrinthWebsiteUrl() + QStringLiteral("/mod/") + projectId.toString();
}

void sortVersionsNewestFirst(QList<IndexedVersion>& versions)
{
    // Their places are sorted, and each version moved once: a version is a
    // few dozen members, and a sort moves each of thousands many times over.
    // Versions of the same date keep their order.
    const QList<IndexedVersion>& read = versions;
    std::vector<qsizetype> order(std::size_t(read.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    // The comparison must stay strict, as equal dates have to count as equivalent for the sort to
    // be valid and stable. Dates 3, 5, 5 at places 0, 1, 2 give the order 1, 2, 0. Sorting
    // finishes before the first move, so no emptied version is compared.
    std::stable_sort(order.begin(), order.end(), [&read](qsizetype a, qsizetype b) { return read[a].date > read[b].date; });
    QList<IndexedVersion> sorted;
    sorted.reserve(read.size());
    for (const qsizetype index : order)
        sorted.append(std::move(versions[index]));
    versions = std::move(sorted);
}

QString resourceTypeName(ResourceType type)
{
    // A type without an entry gets the text of Unknown, not an empty string.
    return resourceTypeNames.value(type, resourceTypeNames.value(ResourceType::Unknown));
}

QString sideName(Side side)
{
    return nameIn(sideNames, side);
}

Side sideFromName(const QString& name)
{
    return valueIn(sideNames, name, Side::None);
}

QString versionTypeName(IndexedVersionType type)
{
    return nameIn(versionTypeNames, type);
}

// Unlike the loader and side lookups this ignores case: "release" and "RELEASE" both give Release,
// and unmatched text gives Unknown.
IndexedVersionType versionTypeFromName(const QString& name)
{
    return valueIn(versionTypeNames, name, IndexedVersionType::Unknown, Qt::CaseInsensitive);
}

}  // namespace ModPlatform
