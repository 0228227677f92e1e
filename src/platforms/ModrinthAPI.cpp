/*
 * Builds the addresses and request bodies for Modrinth and turns its replies into the neutral
 * ModPlatform types. Some methods return a call spec, which pairs a URL with a parser for the
 * reply bytes; others return a job handle, which pairs a network job with a pointer to its reply
 * buffer, or a bare URL text. Loader sets, game versions and release types first pass through
 * small translators that yield Modrinth's own words. Reading packs and versions out of JSON is
 * left to the functions of the Modrinth namespace. No state is kept here between calls.
 */
#include "platforms/ModrinthAPI.h"

#include "buildconfig/BuildConfig.h"
#include "core/Json.h"
#include "net/Environment.h"
#include "net/NetJob.h"
#include "platforms/JsonRead.h"
#include "platforms/LargeJson.h"
#include "platforms/ModrinthPackIndex.h"
#include "platforms/PlatformUrls.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QObject>

#include <array>
#include <utility>

using PlatformUrls::jsonArrayValue;
using PlatformUrls::queryValue;
using PlatformUrls::segment;

namespace {

// The loaders that may be named in a request, in the order their words are sent.
// getModLoaderStrings walks this table, so a loader absent here takes no part in searches, version
// queries or update lookups. The count has to grow with a new entry, because more than 11
// initialisers would not compile.
constexpr std::array<ModPlatform::ModLoaderType, 11> sentLoaders{
    ModPlatform::NeoForge, ModPlatform::Forge,        ModPlatform::Fabric,       ModPlatform::Quilt,
    ModPlatform::LiteLoader, ModPlatform::DataPack,   ModPlatform::Babric,       ModPlatform::BtaBabric,
    ModPlatform::LegacyFabric, ModPlatform::Ornithe,  ModPlatform::Rift,
};

// Gives the word that getSearchURL puts after "disclosure_types!=". The results point to string
// literals, so they stay valid for the whole run. The switch has no default, which lets a compiler
// warn about an enumerator without a case.
const char* disclosureWord(ModPlatform::DisclosureType type)
{
    using D = ModPlatform::DisclosureType;
    switch (type) {
        case D::AiContent: return "ai_content";
        case D::AiContentCode: return "ai_content_code";
        case D::AiContentAssets: return "ai_content_assets";
        case D::AiContentText: return "ai_content_text";
        case D::AiContentFunctionality: return "ai_content_functionality";
        case D::Advertisements: return "advertisements";
        case D::EpilepsyTriggers: return "epilepsy_triggers";
        case D::SystemInteractions: return "system_interactions";
        case D::Telemetry: return "telemetry";
        case D::TelemetryOptIn: return "telemetry_opt_in";
        case D::TelemetryOptOut: return "telemetry_opt_out";
        case D::TelemetryAlwaysActive: return "telemetry_always_active";
        case D::DerivativeWork: return "derivative_work";
        case D::PaidFeatures: return "paid_features";
        case D::Archived: return "archived";
    }
    return "";
}

// Unknown gives a null string rather than a word; updateBody tests for that and leaves the entry
// out.
QString releaseTypeWord(ModPlatform::IndexedVersionType type)
{
    switch (type) {
        case ModPlatform::IndexedVersionType::Release: return QStringLiteral("release");
        case ModPlatform::IndexedVersionType::Beta: return QStringLiteral("beta");
        case ModPlatform::IndexedVersionType::Alpha: return QStringLiteral("alpha");
        default: return {};
    }
}

// Lists the environments that suit a side. getSearchURL sends the list as one group, so a project
// has to match just one entry. The lists overlap: client_or_server counts for Client and for
// Server but not for Both, while client_or_server_prefers_both counts for all three. None would
// give an empty group, so getSearchURL filters it out before calling.
QStringList environmentFacets(ModPlatform::Side side)
{
    switch (side) {
        case ModPlatform::Side::Client:
            return { "environment:client_only", "environment:client_only_server_optional", "environment:singleplayer_only",
                     "environment:client_or_server", "environment:client_or_server_prefers_both" };
        case ModPlatform::Side::Server:
            return { "environment:server_only", "environment:server_only_client_optional", "environment:dedicated_server_only",
                     "environment:client_or_server", "environment:client_or_server_prefers_both" };
        case ModPlatform::Side::Both:
            return { "environment:client_and_server", "environment:client_or_server_prefers_both" };
        default:
            return {};
    }
}

// Callers append a path that starts with "/", so the configured address must not end in one.
QString modrinthAPIBaseUrl()
{
    return BuildConfig.modrinthApiUrl;
}

// Keeps the order and number of the versions, so duplicates in the input are sent as duplicates.
QStringList modrinthNames(const QList<Version>& versions)
{
    QStringList names;
    for (const Version& version : versions)
        names.append(ModrinthAPI::mapMCVersionToModrinth(version.toString()));
    return names;
}

// The loader words as a query array; a set without words still sends one empty word.
QString loaderArrayValue(ModPlatform::ModLoaderTypes types)
{
    const QStringList words = ModrinthAPI::getModLoaderStrings(types);
    return jsonArrayValue(words.isEmpty() ? QStringList{ QString() } : words);
}

// Wraps one prepared request in a NetJob of its own. The buffer pointer that came with the request
// is handed on beside the job, and it is through this pointer that the caller reads the reply.
// Since the job is always a NetJob, callers here may cast it back to one.
ResourceAPI::JobHandle<QByteArray> singleRequestJob(const QString& name, std::pair<Net::Request::Ptr, QByteArray*> request)
{
    auto job = shared_qobject_ptr<NetJob>(new NetJob(name, Net::Environment::get()->network()));
    job->addNetAction(request.first);
    return { job, request.second };
}

ResourceAPI::JobHandle<QByteArray> getJob(const QString& name, const QString& url)
{
    return singleRequestJob(name, Net::Request::makeByteArray(PlatformUrls::toUrl(url), Net::Request::ApiHeaders));
}

ResourceAPI::JobHandle<QByteArray> modrinthAPIPostJob(const QString& name, const QString& url, const QJsonObject& body)
{
    return singleRequestJob(name, Net::Request::makeUpload(PlatformUrls::toUrl(url), QJsonDocument(body).toJson(),
                                                           Net::Request::ApiHeaders));
}

// Shared body of the two update lookups. latestVersions passes its hashes and algorithm here;
// latestVersion passes both empty, because its hash and algorithm travel in the URL instead.
QJsonObject updateBody(const QStringList& hashes, const QString& algorithm, const std::optional<QList<Version>>& mcVersions,
                       const std::optional<ModPlatform::ModLoaderTypes>& loaders,
                       const std::optional<QList<ModPlatform::IndexedVersionType>>& releaseTypes)
{
    QJsonObject body;
    writeStringListIfNotEmpty(body, QStringLiteral("hashes"), hashes);
    writeStringIfNotEmpty(body, QStringLiteral("algorithm"), algorithm);
    // The update lookups require "loaders"; packs (resource, data, shader)
    // have no mod loader and go by the name Modrinth gives them.
    QStringList loaderWords = loaders ? ModrinthAPI::getModLoaderStrings(*loaders) : QStringList();
    if (loaderWords.isEmpty())
        loaderWords = { QStringLiteral("minecraft") };
    body.insert(QStringLiteral("loaders"), QJsonArray::fromStringList(loaderWords));
    if (mcVersions)
        writeStringListIfNotEmpty(body, QStringLiteral("game_versions"), modrinthNames(*mcVersions));
    // An absent list leaves "version_types" untouched. With { Release, Unknown } the loop collects
    // just "release", since Unknown has no word.
    if (releaseTypes) {
        QStringList words;
        for (const auto type : *releaseTypes) {
            if (const QString word = releaseTypeWord(type); !word.isEmpty())
                words.append(word);
        }
        writeStringListIfNotEmpty(body, QStringLiteral("version_types"), words);
    }
    return body;
}

}  // namespace

// The second field is the word that getSearchURL sends as "index", so it must stay untranslated
// and spelled as Modrinth expects; just the third field is text for the user.
QList<ResourceAPI::SortingMethod> ModrinthAPI::getSortingMethods() const
{
    return {
        { 1, QStringLiteral("relevance"), QObject::tr("Sort by Relevance") },
        { 2, QStringLiteral("downloads"), QObject::tr("Sort by Downloads") },
        { 3, QStringLiteral("follows"), QObject::tr("Sort by Follows") },
        { 4, QStringLiteral("newest"), QObject::tr("Sort by Newest") },
        { 5, QStringLiteral("updated"), QObject::tr("Sort by Last Updated") },
    };
}

// The result follows the order of sentLoaders, not the order in which flags were set, so equal
// sets give equal query texts. Flags outside the table add nothing, and the list can therefore be
// empty for a set that is not.
QStringList ModrinthAPI::getModLoaderStrings(ModPlatform::ModLoaderTypes types)
{
    QStringList words;
    for (const auto loader : sentLoaders) {
        if (types.testFlag(loader))
            words.append(ModPlatform::modLoaderName(loader));
    }
    return words;
}

// One sendable loader is enough: a set that mixes a loader from sentLoaders with one outside it
// passes, and the other is later left out of the request.
bool ModrinthAPI::validateModLoaders(ModPlatform::ModLoaderTypes types)
{
    return !getModLoaderStrings(types).isEmpty();
}

// Turns a display name into the form Modrinth uses: "1.14 Pre-Release 2" becomes "1.14-pre2", and
// "1.21 rc1" becomes "1.21-rc1". Modrinth::gameVersionDisplayName goes the other way, so change
// the two together.
QString ModrinthAPI::mapMCVersionToModrinth(const QString& version)
{
    QString name = version;
    // This has to come before the general replacement of blanks, which would turn the marker into
    // "-Pre-Release-" and leave nothing for this line to match.
    name.replace(QLatin1String(" Pre-Release "), QLatin1String("-pre"));
    name.replace(QLatin1Char(' '), QLatin1Char('-'));
    return name;
}

// Assembles the search address from the arguments that are set; a page holds 25 hits, so the next
// page after offset 0 starts at offset 25. Text from the user goes through queryValue, which keeps
// it from running into the parameters around it.
QString ModrinthAPI::getSearchURL(const SearchArgs& args)
{
    QStringList parts{ QStringLiteral("offset=%1").arg(args.offset), QStringLiteral("limit=25") };
    if (args.search)
        parts.append(QStringLiteral("query=") + queryValue(*args.search));
    if (args.sorting)
        parts.append(QStringLiteral("index=") + queryValue(args.sorting->name));

    // Facets form an array of arrays: entries within one group are alternatives, while a project
    // has to satisfy every group. For two loaders and one version this gives
    // [["categories:a","categories:b"],["versions:1.20.1"],...], meaning either loader but always
    // that version.
    QJsonArray facets;
    auto group = [&facets](const QStringList& entries) { facets.append(QJsonArray::fromStringList(entries)); };
    if (args.loaders) {
        QStringList loaderFacets;
        for (const QString& word : getModLoaderStrings(*args.loaders))
            loaderFacets.append(QStringLiteral("categories:") + word);
        // A set whose loaders have no words adds no group, so the search then runs without a
        // loader filter.
        if (!loaderFacets.isEmpty())
            group(loaderFacets);
    }
    if (args.versions && !args.versions->isEmpty()) {
        QStringList versionFacets;
        for (const QString& name : modrinthNames(*args.versions))
            versionFacets.append(QStringLiteral("versions:") + name);
        group(versionFacets);
    }
    if (args.side && *args.side != ModPlatform::Side::None)
        group(environmentFacets(*args.side));
    // Each category gets a group of its own, so a hit must carry all the chosen categories; in a
    // shared group one of them would do.
    if (args.categoryIds) {
        for (const QString& id : *args.categoryIds)
            group({ QStringLiteral("categories:") + id });
    }
    // The exclusions also need separate groups. As alternatives in one group, a project with just
    // one of two excluded disclosures would still pass through the other entry.
    for (const auto disclosure : args.excludedDisclosures)
        group({ QStringLiteral("disclosure_types!=") + QLatin1String(disclosureWord(disclosure)) });
    if (args.openSource)
        group({ QStringLiteral("open_source:true") });
    // This group is added whatever the arguments are, so the facets array is never empty.
    group({ QStringLiteral("project_type:") + Modrinth::projectTypeName(args.type) });
    parts.append(QStringLiteral("facets=") + jsonArrayValue(facets));

    return modrinthAPIBaseUrl() + QStringLiteral("/search?") + parts.join(QLatin1Char('&'));
}

// The parser captures the id by value, since it runs after this method has returned.
Net::RPC::CallSpec<ModPlatform::IndexedPack> ModrinthAPI::getProject(QString projectId) const
{
    Net::RPC::CallSpec<ModPlatform::IndexedPack> spec;
    spec.url = PlatformUrls::toUrl(modrinthAPIBaseUrl() + QStringLiteral("/project/") + segment(projectId));
    spec.parser = [projectId](QByteArray& bytes) -> std::expected<ModPlatform::IndexedPack, QString> {
        ModPlatform::IndexedPack pack;
        pack.projectId = projectId;
        auto object = parseJsonObject(bytes, QStringLiteral("Document"));
        if (!object)
            return std::unexpected(object.error());
        // readIndexedPack replaces the id set above with the one found in the reply, so the pack
        // ends up with Modrinth's own id whatever form the caller asked with.
        if (auto read = Modrinth::readIndexedPack(pack, *object); !read)
            return std::unexpected(read.error());
        return pack;
    };
    return spec;
}

// The parser tries two readers on the same bytes. readSearchReply works straight on the text and
// gives up on anything unusual; the tree reader below then starts over and decides between a
// result and an error message.
Net::RPC::CallSpec<QList<ModPlatform::IndexedPack>> ModrinthAPI::searchProjects(const SearchArgs& args) const
{
    Net::RPC::CallSpec<QList<ModPlatform::IndexedPack>> spec;
    spec.url = PlatformUrls::toUrl(getSearchURL(args));
    spec.parser = [](QByteArray& bytes) -> std::expected<QList<ModPlatform::IndexedPack>, QString> {
        // An empty list of hits still counts as a result here, because the test is on the optional
        // and not on the list. Just a nullopt leads on to the tree reader.
        if (auto packs = Modrinth::readSearchReply(bytes))
            return std::move(*packs);
        auto document = PlatformJson::parseReply(bytes, QStringLiteral("Modrinth project search"));
        if (!document)
            return std::unexpected(document.error());
        auto object = requireDocumentObject(*document, QStringLiteral("Document"));
        if (!object)
            return std::unexpected(object.error());
        auto hits = requireKey<QJsonArray>(*object, QStringLiteral("hits"));
        if (!hits)
            return std::unexpected(hits.error());
        auto packs = PlatformJson::readEach<ModPlatform::IndexedPack>(
            *hits, [](const QJsonObject& hit) -> std::expected<ModPlatform::IndexedPack, QString> {
                ModPlatform::IndexedPack pack;
                if (auto read = Modrinth::readIndexedPack(pack, hit); !read)
                    return std::unexpected(read.error());
                return pack;
            });
        // The parsed values are moved away here, so this has to stay after readEach, which still
        // reads the hits.
        PlatformJson::releaseOffThread(std::move(*document), std::move(*object), std::move(*hits));
        return packs;
    };
    return spec;
}

// Filters that are unset stay out of the query altogether. args.pack is dereferenced without a
// test, so callers must supply a pack.
std::optional<QString> ModrinthAPI::getVersionsURL(const VersionSearchArgs& args) const
{
    QStringList parts;
    if (args.mcVersions)
        parts.append(QStringLiteral("game_versions=") + jsonArrayValue(modrinthNames(*args.mcVersions)));
    if (args.loaders)
        parts.append(QStringLiteral("loaders=") + loaderArrayValue(*args.loaders));
    parts.append(QStringLiteral("include_changelog=") + (args.includeChangelog ? "true" : "false"));
    // The multi-argument form of arg() fills the three places in a single pass. Chained calls
    // would search the inserted text again and could take a percent escape such as "%20" for a
    // place marker.
    return QStringLiteral("%1/project/%2/version?%3")
        .arg(modrinthAPIBaseUrl(), segment(args.pack->projectId.toString()), parts.join(QLatin1Char('&')));
}

// A dependency that names a version is fetched by that version id, and the game version and loader
// are then ignored. Otherwise the project's versions are listed, narrowed to one game version and
// the loader set.
std::optional<QString> ModrinthAPI::getDependencyURL(const DependencySearchArgs& args) const
{
    if (!args.dependency.version.isEmpty())
        return QStringLiteral("%1/version/%2").arg(modrinthAPIBaseUrl(), segment(args.dependency.version));
    return QStringLiteral("%1/project/%2/version?game_versions=%3&loaders=%4&include_changelog=%5")
        .arg(modrinthAPIBaseUrl(), segment(args.dependency.projectId.toString()),
             jsonArrayValue(QStringList{ mapMCVersionToModrinth(args.mcVersion.toString()) }),
             loaderArrayValue(args.loader),
             args.includeChangelog ? QStringLiteral("true") : QStringLiteral("false"));
}

// The resource type plays no part. SHA-512 is the first choice of hash, and without a preferred
// file name the choice of file rests on the primary flag and the order of the files.
std::expected<ModPlatform::IndexedVersion, QString> ModrinthAPI::loadIndexedPackVersion(const QJsonObject& object,
                                                                                       ModPlatform::ResourceType) const
{
    return Modrinth::readIndexedVersion(object, QStringLiteral("sha512"), QString());
}

ResourceAPI::JobHandle<QByteArray> ModrinthAPI::getProjects(QStringList projectIds) const
{
    return getJob(QStringLiteral("Modrinth::GetProjects"), modrinthAPIBaseUrl() + QStringLiteral("/projects?ids=") + jsonArrayValue(projectIds));
}

ResourceAPI::JobHandle<QByteArray> ModrinthAPI::getModCategories() const
{
    auto handle = getJob(QStringLiteral("Modrinth::GetCategories"), modrinthAPIBaseUrl() + QStringLiteral("/tag/category"));
    // A background list: its failure is shown by the page, never asked about.
    static_cast<NetJob*>(handle.job.get())->setAskRetry(false);
    // The job is both sender and context of the connection, so the handler goes away together with
    // the job.
    QObject::connect(handle.job.get(), &Task::failed, handle.job.get(),
                     [](const QString& reason) { qDebug() << "Modrinth failed to get categories:" << reason; });
    return handle;
}

QList<ModPlatform::Category> ModrinthAPI::loadModCategories(const QByteArray* reply) const
{
    return loadCategories(reply, QStringLiteral("mod"));
}

// Keeps the categories of one project type. The reply covers several types in one array, so
// entries of the other types are read and checked but not added. The reply pointer is dereferenced
// at once and must not be null.
QList<ModPlatform::Category> ModrinthAPI::loadCategories(const QByteArray* reply, const QString& projectType)
{
    QList<ModPlatform::Category> categories;
    // Returns a copy of what was collected up to the faulty element: if the third entry is
    // malformed, matching entries among the first two are still returned.
    auto fail = [&](const QString& error) {
        qWarning().noquote() << "Error while parsing JSON response from categories:" << error;
        qWarning().noquote() << *reply;
        return categories;
    };
    auto array = parseJsonArray(*reply, QStringLiteral("Document"));
    if (!array)
        return fail(array.error());
    for (const QJsonValue& element : std::as_const(*array)) {
        auto object = requireObject(element, QStringLiteral("Value"));
        if (!object)
            return fail(object.error());
        auto name = requireKey<QString>(*object, QStringLiteral("name"));
        if (!name)
            return fail(name.error());
        // The name also serves as the id, because getSearchURL later sends the id as
        // "categories:<id>".
        if (object->value(QLatin1String("project_type")).toString() == projectType)
            categories.append({ *name, *name });
    }
    return categories;
}

ResourceAPI::JobHandle<QByteArray> ModrinthAPI::currentVersion(const QString& hash, const QString& algorithm)
{
    return getJob(QStringLiteral("Modrinth::GetCurrentVersion"),
                  QStringLiteral("%1/version_file/%2?algorithm=%3").arg(modrinthAPIBaseUrl(), segment(hash), queryValue(algorithm)));
}

// Looks up many files with one request. The hashes go into the posted body, which avoids an
// address that grows with their number.
ResourceAPI::JobHandle<QByteArray> ModrinthAPI::currentVersions(const QStringList& hashes, const QString& algorithm)
{
    QJsonObject body;
    writeStringListIfNotEmpty(body, QStringLiteral("hashes"), hashes);
    writeStringIfNotEmpty(body, QStringLiteral("algorithm"), algorithm);
    auto handle = modrinthAPIPostJob(QStringLiteral("Modrinth::GetCurrentVersions"), modrinthAPIBaseUrl() + QStringLiteral("/version_files"), body);
    static_cast<NetJob*>(handle.job.get())->setAskRetry(false);
    return handle;
}

// The hash selects the file through the URL, and the body carries just the filters.
ResourceAPI::JobHandle<QByteArray> ModrinthAPI::latestVersion(const QString& hash, const QString& algorithm,
                                                             std::optional<QList<Version>> mcVersions,
                                                             std::optional<ModPlatform::ModLoaderTypes> loaders,
                                                             std::optional<QList<ModPlatform::IndexedVersionType>> releaseTypes) const
{
    QJsonObject body = updateBody({}, {}, mcVersions, loaders, releaseTypes);
    return modrinthAPIPostJob(QStringLiteral("Modrinth::GetLatestVersion"),
                   QStringLiteral("%1/version_file/%2/update?algorithm=%3").arg(modrinthAPIBaseUrl(), segment(hash), queryValue(algorithm)),
                   body);
}

// Differs from latestVersion in that the hashes and their algorithm sit in the body beside the
// filters, so one set of filters applies to all the files.
ResourceAPI::JobHandle<QByteArray> ModrinthAPI::latestVersions(const QStringList& hashes, const QString& algorithm,
                                                              std::optional<QList<Version>> mcVersions,
                                                              std::optional<ModPlatform::ModLoaderTypes> loaders,
                                                              std::optional<QList<ModPlatform::IndexedVersionType>> releaseTypes) const
{
    return modrinthAPIPostJob(QStringLiteral("Modrinth::GetLatestVersions"), modrinthAPIBaseUrl() + QStringLiteral("/version_files/update"),
                   updateBody(hashes, algorithm, mcVersions, loaders, releaseTypes));
}

QString ModrinthAPI::modpackIdFromUrl(const QUrl& url)
{
    if (url.scheme().compare(QLatin1String("modrinth"), Qt::CaseInsensitive) != 0)
        return {};
    if (url.host(QUrl::FullyDecoded).compare(QLatin1String("modpack"), Qt::CaseInsensitive) != 0)
        return {};
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(url.path(QUrl::FullyDecoded).toUtf8()));
    // Splitting comes after decoding, so an encoded slash separates pieces too. Empty pieces are
    // skipped: "/abc/" still gives one piece, while "/abc/def" gives two and is refused.
    const QStringList pieces = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.size() != 1)
        return {};
    return pieces.first().trimmed();
}
