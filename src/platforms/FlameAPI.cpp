/*
 * Builds the requests for CurseForge's API and turns its replies into the launcher's own records.
 * Searches and single projects come as a CallSpec, an address with the parser for its reply. File
 * lists come as an address only; their replies go through readVersionsPage() or
 * nextVersionsPage(), which also work out the next page. The other calls return a job that is not
 * started here, with a pointer to its result. latestVersionFor() needs no network: it picks among
 * versions already read.
 */
#include "platforms/FlameAPI.h"

#include "buildconfig/BuildConfig.h"
#include "core/Json.h"
#include "net/Environment.h"
#include "net/NetJob.h"
#include "platforms/FlamePackIndex.h"
#include "platforms/JsonRead.h"
#include "platforms/LargeJson.h"
#include "platforms/PlatformUrls.h"

#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QObject>
#include <QUrlQuery>

#include <array>
#include <bit>
#include <memory>
#include <utility>

using PlatformUrls::queryValue;
using PlatformUrls::segment;

namespace {

constexpr int gameId = 432;
constexpr int searchPageSize = 25;

// A type without a row here gets 0 from classIdForType().
constexpr std::array<std::pair<ModPlatform::ResourceType, int>, 6> classIds{ {
    { ModPlatform::ResourceType::Mod, 6 },
    { ModPlatform::ResourceType::ResourcePack, 12 },
    { ModPlatform::ResourceType::World, 17 },
    { ModPlatform::ResourceType::ShaderPack, 6552 },
    { ModPlatform::ResourceType::Modpack, 4471 },
    { ModPlatform::ResourceType::DataPack, 6945 },
} };

// CurseForge's loader numbers by the position of the loader's bit.
constexpr std::array<int, 6> loaderNumbers{ 6, 1, 2, 3, 4, 5 };

// The loaders CurseForge serves, in the order its search filter lists them.
constexpr std::array<ModPlatform::ModLoaderType, 4> servedLoaders{ ModPlatform::NeoForge, ModPlatform::Forge,
                                                                   ModPlatform::Fabric, ModPlatform::Quilt };

QString baseUrl()
{
    return BuildConfig.curseForgeApiUrl;
}

// False for an empty set as well as for a combination. The file addresses name a loader only when
// this holds, since loaderTypeNumber() has no number for anything else.
bool singleFlag(ModPlatform::ModLoaderTypes types)
{
    return std::popcount(static_cast<unsigned>(types.toInt())) == 1;
}

shared_qobject_ptr<NetJob> flameAPIMakeJob(const QString& name)
{
    return shared_qobject_ptr<NetJob>(new NetJob(name, Net::Environment::get()->network()));
}

ResourceAPI::JobHandle<QByteArray> flameAPIGetJob(const QString& name, const QString& url)
{
    auto job = flameAPIMakeJob(name);
    auto [request, reply] = Net::Request::makeByteArray(PlatformUrls::toUrl(url), Net::Request::ApiHeaders);
    job->addNetAction(request);
    return { job, reply };
}

// With logBody set, the handler keeps its own copy of the body, so what was sent can be logged
// when the job fails. The job is also the context of the connection, which therefore ends with it.
ResourceAPI::JobHandle<QByteArray> postJob(const QString& name, const QString& url, const QByteArray& body, bool logBody)
{
    auto job = flameAPIMakeJob(name);
    auto [request, reply] = Net::Request::makeUpload(PlatformUrls::toUrl(url), body, Net::Request::ApiHeaders);
    job->addNetAction(request);
    if (logBody)
        QObject::connect(job.get(), &Task::failed, job.get(), [body] { qDebug().noquote() << body; });
    return { job, reply };
}

// Ids as the JSON integers the API expects; a text that is no id is left out.
QJsonArray integerIds(const QStringList& ids)
{
    QJsonArray array;
    for (const QString& id : ids) {
        bool ok = false;
        const qint64 value = id.trimmed().toLongLong(&ok);
        if (ok)
            array.append(value);
        else
            qWarning() << "Skipping a CurseForge id that is not a number:" << id;
    }
    return array;
}

// The key \"modIds\" with the values 1 and 2 becomes an object whose one member modIds is the
// array [1, 2].
QByteArray bodyOf(const char* key, const QJsonArray& values)
{
    return QJsonDocument(QJsonObject{ { QLatin1String(key), values } }).toJson();
}

// Expects exactly one flag, which callers check with singleFlag(); a combination would be sent as
// loader 0.
QString loaderParameter(ModPlatform::ModLoaderTypes types)
{
    return QStringLiteral("&modLoaderType=%1").arg(FlameAPI::loaderTypeNumber(ModPlatform::ModLoaderType(types.toInt())));
}

}  // namespace

int FlameAPI::classIdForType(ModPlatform::ResourceType type)
{
    for (const auto& [kind, id] : classIds) {
        if (kind == type)
            return id;
    }
    return 0;
}

int FlameAPI::loaderTypeNumber(ModPlatform::ModLoaderType type)
{
    const auto value = static_cast<unsigned>(type);
    // Checked first because the position of the lowest bit would silently stand for a whole
    // combination, and 0 has no set bit to find.
    if (std::popcount(value) != 1)
        return 0;
    // The flag value 4 has its bit at position 2 and so reads loaderNumbers[2], which is 2; the
    // value 1 reads the first number, 6. A bit beyond the table gives 0.
    const int position = std::countr_zero(value);
    return position < int(loaderNumbers.size()) ? loaderNumbers[position] : 0;
}

bool FlameAPI::validateModLoaders(ModPlatform::ModLoaderTypes types)
{
    // One served loader is enough, whatever else is in the set; an empty set fails. The four are
    // those of servedLoaders, so a loader added there belongs here too.
    return bool(types & (ModPlatform::NeoForge | ModPlatform::Forge | ModPlatform::Fabric | ModPlatform::Quilt));
}

QList<ResourceAPI::SortingMethod> FlameAPI::getSortingMethods() const
{
    // The first number of each row is what searchProjects() sends as sortField.
    return {
        { 1, QStringLiteral("Featured"), QObject::tr("Sort by Featured") },
        { 2, QStringLiteral("Popularity"), QObject::tr("Sort by Popularity") },
        { 3, QStringLiteral("LastUpdated"), QObject::tr("Sort by Last Updated") },
        { 4, QStringLiteral("Name"), QObject::tr("Sort by Name") },
        { 5, QStringLiteral("Author"), QObject::tr("Sort by Author") },
        { 6, QStringLiteral("TotalDownloads"), QObject::tr("Sort by Downloads") },
        { 7, QStringLiteral("Category"), QObject::tr("Sort by Category") },
        { 8, QStringLiteral("GameVersion"), QObject::tr("Sort by Game Version") },
    };
}

Net::RPC::CallSpec<QList<ModPlatform::IndexedPack>> FlameAPI::searchProjects(const SearchArgs& args) const
{
    // The parts are joined with '&' as plain text further down, so each value that may hold
    // special characters has to be encoded before it is added.
    QStringList parts{ QStringLiteral("classId=%1").arg(classIdForType(args.type)), QStringLiteral("index=%1").arg(args.offset),
                       QStringLiteral("pageSize=%1").arg(searchPageSize) };
    if (args.search)
        parts.append(QStringLiteral("searchFilter=") + queryValue(*args.search));
    if (args.sorting)
        parts.append(QStringLiteral("sortField=%1").arg(args.sorting->index));
    parts.append(QStringLiteral("sortOrder=desc"));
    // DataPack is not among servedLoaders. A choice of DataPack alone therefore sends no loader
    // filter, where an empty list would be sent without this test.
    if (args.loaders && (*args.loaders & ~ModPlatform::ModLoaderTypes(ModPlatform::DataPack))) {
        QStringList numbers;
        for (const auto loader : servedLoaders) {
            if (args.loaders->testFlag(loader))
                numbers.append(QString::number(loaderTypeNumber(loader)));
        }
        parts.append(QStringLiteral("modLoaderTypes=") + queryValue(QLatin1Char('[') + numbers.join(QLatin1Char(',')) + QLatin1Char(']')));
    }
    // The ids 5 and 9 are written as [5,9], and the brackets and comma are encoded along with
    // them.
    if (args.categoryIds && !args.categoryIds->isEmpty())
        parts.append(QStringLiteral("categoryIds=") + queryValue(QLatin1Char('[') + args.categoryIds->join(QLatin1Char(',')) + QLatin1Char(']')));
    // Just the first version of the list takes part in the search.
    if (args.versions && !args.versions->isEmpty())
        parts.append(QStringLiteral("gameVersion=") + queryValue(args.versions->first().toString()));

    Net::RPC::CallSpec<QList<ModPlatform::IndexedPack>> spec;
    spec.url = PlatformUrls::toUrl(baseUrl() + QStringLiteral("/mods/search?gameId=%1&").arg(gameId) + parts.join(QLatin1Char('&')));
    // Captures nothing, so the spec can outlive both the arguments and this object. An unreadable
    // document, or one without a \"data\" array, ends in an error rather than an empty result.
    spec.parser = [](QByteArray& bytes) -> std::expected<QList<ModPlatform::IndexedPack>, QString> {
        auto document = PlatformJson::parseReply(bytes, QStringLiteral("Flame project search"));
        if (!document)
            return std::unexpected(document.error());
        auto object = requireDocumentObject(*document, QStringLiteral("Document"));
        if (!object)
            return std::unexpected(object.error());
        auto data = requireKey<QJsonArray>(*object, QStringLiteral("data"));
        if (!data)
            return std::unexpected(data.error());
        auto packs = PlatformJson::readEach<ModPlatform::IndexedPack>(
            *data, [](const QJsonObject& element) -> std::expected<ModPlatform::IndexedPack, QString> {
                ModPlatform::IndexedPack pack;
                if (auto read = Flame::readIndexedPack(pack, element); !read)
                    return std::unexpected(read.error());
                return pack;
            });
        // Has to come after readEach(): the array it reads is moved away here, together with the
        // document and object around it.
        PlatformJson::releaseOffThread(std::move(*document), std::move(*object), std::move(*data));
        return packs;
    };
    return spec;
}

Net::RPC::CallSpec<ModPlatform::IndexedPack> FlameAPI::getProject(QString projectId) const
{
    Net::RPC::CallSpec<ModPlatform::IndexedPack> spec;
    spec.url = PlatformUrls::toUrl(baseUrl() + QStringLiteral("/mods/") + segment(projectId));
    // The id is captured by value because the parser runs after this call has returned.
    spec.parser = [projectId](QByteArray& bytes) -> std::expected<ModPlatform::IndexedPack, QString> {
        auto object = parseJsonObject(bytes, QStringLiteral("Document"));
        if (!object)
            return std::unexpected(object.error());
        auto data = requireKey<QJsonObject>(*object, QStringLiteral("data"));
        if (!data)
            return std::unexpected(data.error());
        ModPlatform::IndexedPack pack;
        // The requested id is set before the reader runs, so the reader is given a pack that
        // already carries it.
        pack.projectId = projectId;
        if (auto read = Flame::readIndexedPack(pack, *data); !read)
            return std::unexpected(read.error());
        return pack;
    };
    return spec;
}

std::optional<Net::RPC::CallSpec<bool>> FlameAPI::getProjectExtra(ModPlatform::IndexedPack& pack) const
{
    Net::RPC::CallSpec<bool> spec;
    spec.url = PlatformUrls::toUrl(baseUrl() + QStringLiteral("/mods/%1/description").arg(segment(pack.projectId.toString())));
    // The parser writes through this pointer later, so the caller's pack has to stay alive and at
    // the same address until the reply is parsed. A pack held by value in a list that grows
    // meanwhile could move.
    ModPlatform::IndexedPack* target = &pack;
    spec.parser = [target](QByteArray& bytes) -> std::expected<bool, QString> {
        auto document = parseJsonDocument(bytes, QStringLiteral("Flame::ModDescription"));
        if (!document)
            return std::unexpected(document.error());
        ModPlatform::ExtraPackData& extra = target->extraData;
        // Read leniently: a reply without a \"data\" text gives an empty body and no error.
        extra.body = document->object().value(QLatin1String("data")).toString();
        // The links may have been filled in earlier, so any one of them counts even when the
        // description is empty. With all four empty the flag is left as it was, though the call
        // still reports success.
        if (!extra.issuesUrl.isEmpty() || !extra.sourceUrl.isEmpty() || !extra.wikiUrl.isEmpty() || !extra.body.isEmpty())
            target->extraDataLoaded = true;
        return true;
    };
    return spec;
}

std::optional<QString> FlameAPI::getVersionsURL(const VersionSearchArgs& args) const
{
    // The index is written out even for the first page because nextFilesPage() replaces an
    // existing index item and adds none; without it each further address would fetch the first
    // page again.
    QString url = QStringLiteral("%1/mods/%2/files?index=0&pageSize=%3")
                      .arg(baseUrl(), segment(args.pack->projectId.toString()))
                      .arg(filesPageSize);
    if (args.mcVersions && !args.mcVersions->isEmpty())
        url += QStringLiteral("&gameVersion=") + queryValue(args.mcVersions->first().toString());
    // With several loaders, or with DataPack alone, no loader is named and the list comes back
    // unfiltered by loader, so choosing among the files is left to whoever reads it.
    if (args.loaders && *args.loaders != ModPlatform::ModLoaderTypes(ModPlatform::DataPack) && singleFlag(*args.loaders))
        url += loaderParameter(*args.loaders);
    return url;
}

std::optional<QString> FlameAPI::getDependencyURL(const DependencySearchArgs& args) const
{
    // The game version is always part of this address, while getVersionsURL() adds one only when
    // it is given. The index item is needed here for the same paging.
    QString url = QStringLiteral("%1/mods/%2/files?index=0&pageSize=%3&gameVersion=%4")
                      .arg(baseUrl(), segment(args.dependency.projectId.toString()))
                      .arg(filesPageSize)
                      .arg(queryValue(args.mcVersion.toString()));
    if (singleFlag(args.loader))
        url += loaderParameter(args.loader);
    return url;
}

namespace {

std::optional<QUrl> nextFilesPage(const QUrl& page, qint64 index, qint64 count, qint64 total, int pagesRead)
{
    // A first page with index 0, 50 files and a total of 120 leads to index 50; the page at 100
    // with 20 files reaches 120 and ends the list. An empty page also ends it, since its successor
    // would have the same index. The page limit bounds the reading whatever total the server
    // reports.
    if (count <= 0 || index + count >= total || pagesRead >= FlameAPI::maxFilePages)
        return std::nullopt;
    QUrlQuery query(page);
    // Items are taken in encoded form so that the filters go into the next address as they stood
    // in this one; only the index changes.
    QList<std::pair<QString, QString>> items = query.queryItems(QUrl::FullyEncoded);
    for (auto& [key, value] : items) {
        if (key == QLatin1String("index"))
            value = QString::number(index + count);
    }
    query.setQueryItems(items);
    QUrl next = page;
    next.setQuery(query);
    return next;
}

// Texture packs are the format of game versions up to 1.6: a file for none of
// those reads as a default record.
ModPlatform::IndexedVersion forType(ModPlatform::IndexedVersion version, ModPlatform::ResourceType type)
{
    if (type != ModPlatform::ResourceType::TexturePack)
        return version;
    // One version that is old enough keeps the file: a file for 1.5 and 1.8 stays, one for 1.8
    // alone does not. A file that lists no versions is turned into a default record too.
    const Version last(QStringLiteral("1.6"));
    for (const QString& gameVersion : version.gameVersions) {
        if (Version(gameVersion) <= last)
            return version;
    }
    return ModPlatform::IndexedVersion();
}

}  // namespace

std::optional<QUrl> FlameAPI::nextVersionsPage(const QUrl& page, const QJsonDocument& reply, int pagesRead) const
{
    // Missing members read as 0 here, so a reply without pagination counts as an empty page and
    // ends the list.
    const QJsonObject pagination = reply.object().value(QLatin1String("pagination")).toObject();
    return nextFilesPage(page, pagination.value(QLatin1String("index")).toInteger(),
                         pagination.value(QLatin1String("resultCount")).toInteger(),
                         pagination.value(QLatin1String("totalCount")).toInteger(), pagesRead);
}

std::optional<ResourceAPI::VersionsPage> FlameAPI::readVersionsPage(const QUrl& page, const QByteArray& reply, int pagesRead,
                                                                    ModPlatform::ResourceType type) const
{
    // An unreadable page gives no result at all, which differs from a readable page with no files.
    auto files = Flame::readFileListPage(reply);
    if (!files)
        return std::nullopt;
    VersionsPage read;
    read.versions.reserve(files->files.size());
    // Files map one to one: a texture pack for newer versions stays in the list as a default
    // record, so readers have to expect such entries.
    for (ModPlatform::IndexedVersion& version : files->files)
        read.versions.append(forType(std::move(version), type));
    // Paging follows the numbers in the reply, not the records kept, so what forType() blanks out
    // cannot shift the next index.
    read.next = nextFilesPage(page, files->index, files->resultCount, files->totalCount, pagesRead);
    return read;
}

std::expected<ModPlatform::IndexedVersion, QString> FlameAPI::loadIndexedPackVersion(const QJsonObject& object,
                                                                                    ModPlatform::ResourceType type) const
{
    // A read error is passed on unchanged. A file of the wrong game version is no error: it
    // arrives as a successful default record, just as in readVersionsPage().
    auto version = Flame::readIndexedVersion(object);
    if (!version)
        return version;
    return forType(std::move(*version), type);
}

ResourceAPI::JobHandle<QByteArray> FlameAPI::getProjects(QStringList projectIds) const
{
    // integerIds() drops ids that are not numbers, so the request may ask for fewer projects than
    // the caller listed. If none is left, it is still made, with an empty array.
    return postJob(QStringLiteral("Flame::GetProjects"), baseUrl() + QStringLiteral("/mods"),
                   bodyOf("modIds", integerIds(projectIds)), true);
}

ResourceAPI::JobHandle<QByteArray> FlameAPI::getFiles(const QStringList& fileIds) const
{
    // Ids are filtered as in getProjects(), so files should be matched by their id and not by
    // their position in the list passed in.
    return postJob(QStringLiteral("Flame::GetFiles"), baseUrl() + QStringLiteral("/mods/files"),
                   bodyOf("fileIds", integerIds(fileIds)), true);
}

ResourceAPI::JobHandle<QByteArray> FlameAPI::matchFingerprints(const QList<quint32>& fingerprints) const
{
    QJsonArray values;
    // Widened because JSON values take no unsigned integer: 4000000000 does not fit a 32-bit int
    // and would turn negative there, while qint64 holds the whole range.
    for (const quint32 fingerprint : fingerprints)
        values.append(qint64(fingerprint));
    // The body is not logged on failure, unlike those of the two calls above.
    return postJob(QStringLiteral("Flame::MatchFingerprints"), baseUrl() + QStringLiteral("/fingerprints"),
                   bodyOf("fingerprints", values), false);
}

ResourceAPI::JobHandle<QByteArray> FlameAPI::getFile(const QString& projectId, const QString& fileId) const
{
    auto handle = flameAPIGetJob(QStringLiteral("Flame::GetFile"),
                         QStringLiteral("%1/mods/%2/files/%3").arg(baseUrl(), segment(projectId), segment(fileId)));
    // The ids are copied into the handler, as the caller's strings may be gone by the time the job
    // fails.
    QObject::connect(handle.job.get(), &Task::failed, handle.job.get(),
                     [projectId, fileId] { qDebug() << "Flame API file failure" << projectId << fileId; });
    return handle;
}

ResourceAPI::JobHandle<QByteArray> FlameAPI::getCategories(ModPlatform::ResourceType type) const
{
    // The cast to NetJob below relies on flameAPIGetJob() building exactly that kind of job.
    auto handle = flameAPIGetJob(QStringLiteral("Flame::GetCategories"),
                         QStringLiteral("%1/categories?gameId=%2&classId=%3").arg(baseUrl()).arg(gameId).arg(classIdForType(type)));
    // A background list: its failure is shown by the page, never asked about.
    static_cast<NetJob*>(handle.job.get())->setAskRetry(false);
    QObject::connect(handle.job.get(), &Task::failed, handle.job.get(),
                     [](const QString& reason) { qDebug() << "Flame failed to get categories:" << reason; });
    return handle;
}

ResourceAPI::JobHandle<QByteArray> FlameAPI::getModCategories() const
{
    return getCategories(ModPlatform::ResourceType::Mod);
}

QList<ModPlatform::Category> FlameAPI::loadModCategories(const QByteArray* reply) const
{
    QList<ModPlatform::Category> categories;
    // Returns a copy of what has been read so far. If the third of five elements is broken, the
    // caller gets the first two, with the error and the reply in the log; a broken document gives
    // an empty list. The reply is dereferenced without a test, so it must not be null.
    auto fail = [&](const QString& error) {
        qCritical().noquote() << "Failed to parse response from categories:" << error;
        qDebug().noquote() << *reply;
        return categories;
    };
    auto object = parseJsonObject(*reply, QStringLiteral("Document"));
    if (!object)
        return fail(object.error());
    auto data = requireKey<QJsonArray>(*object, QStringLiteral("data"));
    if (!data)
        return fail(data.error());
    for (const QJsonValue& element : std::as_const(*data)) {
        auto category = requireObject(element, QStringLiteral("Value"));
        if (!category)
            return fail(category.error());
        auto id = requireKey<int>(*category, QStringLiteral("id"));
        if (!id)
            return fail(id.error());
        auto name = requireKey<QString>(*category, QStringLiteral("name"));
        if (!name)
            return fail(name.error());
        // The numeric id becomes text, the form in which searchProjects() joins category ids.
        categories.append({ *name, QString::number(*id) });
    }
    return categories;
}

ResourceAPI::JobHandle<QString> FlameAPI::getModFileChangelog(int projectId, int fileId) const
{
    auto job = flameAPIMakeJob(QStringLiteral("Flame::FileChangelog"));
    auto [request, reply] = Net::Request::makeByteArray(
        PlatformUrls::toUrl(QStringLiteral("%1/mods/%2/files/%3/changelog").arg(baseUrl()).arg(projectId).arg(fileId)),
        Net::Request::ApiHeaders);
    job->addNetAction(request);

    // Held by the connection, which lives as long as the job.
    auto changelog = std::make_shared<QString>();
    // Connected before the handle is returned, so with direct connections it runs ahead of any
    // handler the caller adds to the same signal, and those find the text already in place.
    QObject::connect(job.get(), &Task::succeeded, job.get(), [changelog, reply = reply] {
        auto document = parseJsonDocument(*reply, QStringLiteral("Flame::FileChangelog"));
        if (!document) {
            // The job has already succeeded: the caller just gets no text.
            qWarning().noquote() << "Error while parsing JSON response from Flame::FileChangelog:" << document.error();
            qWarning().noquote() << *reply;
            return;
        }
        *changelog = document->object().value(QLatin1String("data")).toString();
    });
    // The pointer is good only while the job lives, so the text has to be copied before the job is
    // let go. It points to an empty string until the job succeeds.
    return { job, changelog.get() };
}

std::optional<ModPlatform::IndexedVersion> FlameAPI::latestVersionFor(const QList<ModPlatform::IndexedVersion>& versions,
                                                                      const QList<ModPlatform::ModLoaderType>& loaderOrder,
                                                                      ModPlatform::ModLoaderTypes furtherLoaders, bool checkLoaders,
                                                                      const QList<ModPlatform::IndexedVersionType>& releaseTypes)
{
    // An empty list of release types accepts every version.
    auto accepted = [&releaseTypes](const ModPlatform::IndexedVersion& version) {
        return releaseTypes.isEmpty() || releaseTypes.contains(version.versionType);
    };
    // A strict comparison: of two versions with the same date, the one earlier in the list is
    // kept.
    auto newer = [](const ModPlatform::IndexedVersion& a, const ModPlatform::IndexedVersion& b) { return a.date > b.date; };

    if (!checkLoaders) {
        std::optional<ModPlatform::IndexedVersion> best;
        for (const auto& version : versions) {
            if (accepted(version) && (!best || newer(version, *best)))
                best = version;
        }
        return best;
    }

    // Holds the newest accepted version for each loader, keyed by the loader's flag value. Key 0
    // is for versions that name no loader, a value no single flag can have.
    QHash<int, ModPlatform::IndexedVersion> byLoader;
    auto file = [&](int key, const ModPlatform::IndexedVersion& version) {
        auto it = byLoader.find(key);
        if (it == byLoader.end())
            byLoader.insert(key, version);
        else if (newer(version, *it))
            *it = version;
    };
    for (const auto& version : versions) {
        if (!accepted(version))
            continue;
        // A version for several loaders is filed under each of them, so it can win for one and
        // lose to a newer file for another.
        const QList<ModPlatform::ModLoaderType> loaders = ModPlatform::modLoaderList(version.loaders);
        if (loaders.isEmpty())
            file(0, version);
        for (const auto loader : loaders)
            file(int(loader), version);
    }

    // The preferred loaders come first, then the further ones, and versions without a loader last.
    // A loader named twice does no harm, since the search ends at the first key that has a
    // version.
    QList<int> order;
    for (const auto loader : loaderOrder)
        order.append(int(loader));
    for (const auto loader : ModPlatform::modLoaderList(furtherLoaders))
        order.append(int(loader));
    order.append(0);
    // Order beats date: if the first loader has a file from March and the second one from May, the
    // March file is returned.
    for (const int key : order) {
        auto it = byLoader.constFind(key);
        if (it == byLoader.constEnd())
            continue;
        // The exception to that order: when versions exist for just one loader besides those
        // naming none, a newer one naming none wins. A Fabric file from May then loses to such a
        // file from June. If a Forge file is present too, the map has three keys and the Fabric
        // file is returned, provided Fabric comes first in the order.
        if (key != 0 && byLoader.size() == 2 && byLoader.contains(0) && newer(byLoader.value(0), *it))
            return byLoader.value(0);
        return *it;
    }
    // Reached when no version has an accepted release type, or when those that do are all for
    // loaders outside the order.
    return std::nullopt;
}
