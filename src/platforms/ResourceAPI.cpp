/*
 * Turns a provider's request descriptions into unstarted network jobs and passes their results to
 * the caller. A version list is fetched page by page: each reply is stored in a list shared by the
 * job's handlers and may queue the next page in the same job, so the whole list is checked, read
 * and filtered when the job succeeds. Those handlers hold the client as a plain pointer, so it has
 * to outlive the jobs, as the static clients of forProvider do.
 */
#include "platforms/ResourceAPI.h"

#include "core/Json.h"
#include "net/Environment.h"
#include "net/NetJob.h"
#include "platforms/FlameAPI.h"
#include "platforms/JsonRead.h"
#include "platforms/LargeJson.h"
#include "platforms/ModrinthAPI.h"
#include "platforms/PlatformUrls.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

namespace {

shared_qobject_ptr<NetJob> makeJob(const QString& name, int maxConcurrent = -1)
{
    return shared_qobject_ptr<NetJob>(new NetJob(name, Net::Environment::get()->network(), maxConcurrent));
}

// The versions of a reply: an object's "data" array, or the document's own array.
QJsonArray versionArray(const QJsonDocument& document)
{
    if (document.isObject())
        return document.object().value(QLatin1String("data")).toArray();
    return document.array();
}

// The status of the job's first failed request, or -1.
int firstFailedStatus(const QPointer<NetJob>& job)
{
    if (!job)
        return -1;
    const QList<Net::Request*> failed = job->getFailedActions();
    return failed.isEmpty() ? -1 : failed.first()->replyStatusCode();
}

// The handler holds the job weakly because the connection belongs to the job itself: a shared
// pointer in there would keep the job alive for good. onAbort may be empty and is checked, while
// onFail is called unchecked and has to be set.
template <typename T>
void connectFailureAndAbort(const shared_qobject_ptr<NetJob>& job, const ResourceAPI::RequestCallbacks<T>& callbacks)
{
    QPointer<NetJob> weak(job.get());
    QObject::connect(job.get(), &Task::failed, job.get(), [weak, callbacks](const QString& reason) {
        callbacks.onFail(reason, firstFailedStatus(weak));
    });
    QObject::connect(job.get(), &Task::aborted, job.get(), [callbacks] {
        if (callbacks.onAbort)
            callbacks.onAbort();
    });
}

// Reads every version object of the reply, logging and skipping the unreadable ones.
QList<ModPlatform::IndexedVersion> readVersions(const ResourceAPI& api, const QJsonArray& array,
                                                ModPlatform::ResourceType type, const QVariant& projectId)
{
    QList<ModPlatform::IndexedVersion> versions;
    for (const QJsonValue& element : array) {
        auto version = api.loadIndexedPackVersion(element.toObject(), type);
        if (!version) {
            qWarning().noquote() << "Error while reading" << api.debugName() << "resource version:" << version.error();
            continue;
        }
        // A version that names no project gets the id that was asked for, so later lookups by
        // project still work.
        if (!version->projectId.isValid())
            version->projectId = projectId;
        versions.append(std::move(*version));
    }
    return versions;
}

}  // namespace

const ResourceAPI& ResourceAPI::forProvider(ModPlatform::ResourceProvider provider)
{
    // Built on first use and kept until the program ends, so references to them can be held and
    // captured freely.
    static const ModrinthAPI modrinth;
    static const FlameAPI flame;
    if (provider == ModPlatform::ResourceProvider::CurseForge)
        return flame;
    return modrinth;
}

QString ResourceAPI::debugName() const
{
    return QStringLiteral("External resource API");
}

std::optional<Net::RPC::CallSpec<bool>> ResourceAPI::getProjectExtra(ModPlatform::IndexedPack&) const
{
    return std::nullopt;
}

ResourceAPI::JobHandle<ModPlatform::IndexedPack> ResourceAPI::getProjectInfo(QString projectId, bool withExtra,
                                                                          bool askRetry) const
{
    // One request at a time: the extra request fills the record the first one stored.
    auto job = makeJob(QStringLiteral("%1::GetProject").arg(projectId), 1);
    job->setAskRetry(askRetry);
    auto [request, pack] = Net::RPC::makeCall(getProject(projectId));
    // Without a request the result is null and the job is empty, so a caller has to check the
    // result before reading it.
    if (!request)
        return { job, nullptr };
    pack->projectId = projectId;
    job->addNetAction(request);
    if (withExtra) {
        // This runs before any reply has arrived: the provider can count on the project id set
        // above, but not on fields that the first request fills in later.
        if (auto extra = getProjectExtra(*pack)) {
            auto [extraRequest, unused] = Net::RPC::makeCall(std::move(*extra));
            if (extraRequest)
                job->addNetAction(extraRequest);
        }
    }
    return { job, pack };
}

ResourceAPI::JobHandle<QList<ModPlatform::IndexedPack>> ResourceAPI::searchResources(const SearchArgs& args) const
{
    auto spec = searchProjects(args);
    auto job = makeJob(QStringLiteral("%1::Search").arg(debugName()));
    auto [request, packs] = Net::RPC::makeCall(std::move(spec));
    if (request)
        job->addNetAction(request);
    return { job, packs };
}

// The default for providers that send the whole list in one reply: no next page, so the job ends
// after the first.
std::optional<QUrl> ResourceAPI::nextVersionsPage(const QUrl&, const QJsonDocument&, int) const
{
    return std::nullopt;
}

std::optional<ResourceAPI::VersionsPage> ResourceAPI::readVersionsPage(const QUrl&, const QByteArray&, int,
                                                                       ModPlatform::ResourceType) const
{
    return std::nullopt;
}

namespace {

// One reply in one of three states: read by the provider (`versions` set, document empty), parsed
// as JSON (`document` holds a value), or failed (`document` holds the error and `unreadable` the
// bytes for the log).
struct Page {
    std::expected<QJsonDocument, QString> document;
    int status = -1;
    QByteArray unreadable;  // the raw reply when it is not JSON
    // The page's versions when the provider read them straight from the
    // reply (the document is then left empty).
    std::optional<QList<ModPlatform::IndexedVersion>> versions;
};
using Pages = std::shared_ptr<QList<Page>>;

// Queues the request of one page of a version list; once it has been read, the
// provider may name the next page, which joins the same job. With `readAs`
// the provider may read the page's versions (as of that resource type) itself.
void addVersionsPage(const ResourceAPI* api, NetJob* job, const Pages& pages, const QUrl& url, const QString& label,
                     std::optional<ModPlatform::ResourceType> readAs)
{
    auto [request, reply] = Net::Request::makeByteArray(url, Net::Request::ApiHeaders);
    // A plain pointer is enough in the handler below, since the connection ends with the request;
    // a shared one would make the request own itself.
    Net::Request* sent = request.get();
    QPointer<NetJob> weak(job);
    // Connected before the job connects its own handlers, so a next page is
    // queued before the job decides whether it is done.
    QObject::connect(sent, &Task::succeeded, sent, [api, weak, pages, url, label, sent, reply, readAs] {
        if (readAs) {
            // The page is not in the list yet, hence the + 1. For the second page the list holds
            // one entry and the provider is told 2, the same number nextVersionsPage gets below,
            // after the append.
            if (auto read = api->readVersionsPage(url, *reply, int(pages->size()) + 1, *readAs)) {
                pages->append({ QJsonDocument(), sent->replyStatusCode(), QByteArray(), std::move(read->versions) });
                if (read->next && weak)
                    addVersionsPage(api, weak, pages, *read->next, label, readAs);
                return;
            }
        }
        auto parsed = PlatformJson::parseReply(*reply, label);
        pages->append({ parsed, sent->replyStatusCode(), parsed ? QByteArray() : *reply, std::nullopt });
        const auto& document = pages->last().document;
        // A page that is not JSON ends the chain but does not fail the job, as the request itself
        // succeeded. The success handlers therefore have to look for a failed page before they
        // read any.
        if (!document || !weak)
            return;
        if (auto next = api->nextVersionsPage(url, *document, int(pages->size())))
            addVersionsPage(api, weak, pages, *next, label, readAs);
    });
    job->addNetAction(request);
}

// The job that fetches a version list page by page into `pages`.
shared_qobject_ptr<NetJob> versionPagesJob(const ResourceAPI* api, const QString& name, const QUrl& url, const QString& label,
                                           std::optional<ModPlatform::ResourceType> readAs, const Pages& pages)
{
    auto job = makeJob(name);
    addVersionsPage(api, job.get(), pages, url, label, readAs);
    // If the job is started again, pages left from the earlier run would repeat their versions and
    // raise the page count given to the provider.
    QObject::connect(job.get(), &Task::started, job.get(), [pages] { pages->clear(); });
    return job;
}

// The first page that could not be parsed, if any.
const Page* failedPage(const QList<Page>& pages)
{
    // The result points into the list, so it is valid only until the list is changed or released.
    for (const Page& page : pages) {
        if (!page.versions && !page.document)
            return &page;
    }
    return nullptr;
}

// The status is that of a request that succeeded, so onFail can get 200 here, for example when a
// server answers with an HTML page in place of JSON.
template <typename T>
void failWithPage(const Page& page, const char* what, const ResourceAPI::RequestCallbacks<T>& callbacks)
{
    qWarning().noquote() << what << page.document.error();
    qWarning().noquote() << page.unreadable;
    callbacks.onFail(page.document.error(), page.status);
}

// The version objects of every page, or the first page's parse failure.
std::expected<QJsonArray, Page> collectPages(const QList<Page>& pages, const std::function<QJsonArray(const QJsonDocument&)>& arrayOf)
{
    // One bad page discards the others too, so a caller never gets a partial list. The pages must
    // have been fetched without `readAs`: a page the provider read itself has an empty document
    // and would add nothing.
    if (const Page* failed = failedPage(pages))
        return std::unexpected(*failed);
    QJsonArray all;
    for (const Page& page : pages) {
        const QJsonArray values = arrayOf(*page.document);
        for (const QJsonValue& value : values)
            all.append(value);
    }
    return all;
}

}  // namespace

Task::Ptr ResourceAPI::getVersionPages(const VersionSearchArgs& args, RequestCallbacks<QJsonArray>&& callbacks) const
{
    const auto url = getVersionsURL(args);
    // With no address there is no job, and none of the callbacks is called; the caller has to test
    // the returned pointer.
    if (!url)
        return {};
    auto pages = std::make_shared<QList<Page>>();
    auto job = versionPagesJob(this, QStringLiteral("%1::Versions").arg(args.pack->name), PlatformUrls::toUrl(*url),
                               QStringLiteral("ResourceAPI::getProjectVersions"), std::nullopt, pages);
    QObject::connect(job.get(), &Task::succeeded, job.get(), [pages, callbacks] {
        auto array = collectPages(*pages, versionArray);
        if (!array)
            return failWithPage(array.error(), "Error while parsing JSON response for getting versions:", callbacks);
        callbacks.onSucceed(*array);
        // The callback received a reference to this array, so it can be given away only once the
        // callback has returned.
        PlatformJson::releaseOffThread(std::move(*array), std::move(*pages));
    });
    connectFailureAndAbort(job, callbacks);
    return job;
}

Task::Ptr ResourceAPI::getProjectVersions(VersionSearchArgs&& args,
                                          RequestCallbacks<QList<ModPlatform::IndexedVersion>>&& callbacks) const
{
    const auto url = getVersionsURL(args);
    if (!url)
        return {};
    auto pages = std::make_shared<QList<Page>>();
    auto job = versionPagesJob(this, QStringLiteral("%1::Versions").arg(args.pack->name), PlatformUrls::toUrl(*url),
                               QStringLiteral("ResourceAPI::getProjectVersions"), args.resourceType, pages);
    QObject::connect(job.get(), &Task::succeeded, job.get(), [this, pages, args, callbacks] {
        // All pages are checked before one is read, so a failure on the last page is reported
        // without any versions being handed on.
        if (const Page* failed = failedPage(*pages))
            return failWithPage(*failed, "Error while parsing JSON response for getting versions:", callbacks);
        QList<ModPlatform::IndexedVersion> kept;
        const auto keep = [&kept](ModPlatform::IndexedVersion& version) {
            // A version without a file id or a download address cannot be fetched and is dropped.
            // The kept ones are moved from, so the project id has to be filled in before this
            // call.
            if (version.fileId.isValid() && !version.downloadUrl.isEmpty())
                kept.append(std::move(version));
        };
        // Page by page, in order: versions of the same date keep it.
        for (Page& page : *pages) {
            if (page.versions) {
                for (auto& version : *page.versions) {
                    // readVersions does this for parsed pages; versions the provider read itself
                    // have not passed through it.
                    if (!version.projectId.isValid())
                        version.projectId = args.pack->projectId;
                    keep(version);
                }
                continue;
            }
            for (auto& version : readVersions(*this, versionArray(*page.document), args.resourceType, args.pack->projectId))
                keep(version);
        }
        // `kept` owns its versions by now, so the pages can go before the sort and the callback.
        PlatformJson::releaseOffThread(std::move(*pages));
        ModPlatform::sortVersionsNewestFirst(kept);
        callbacks.onSucceed(kept);
    });
    connectFailureAndAbort(job, callbacks);
    return job;
}

// Delivers the newest version that fits the loader. When none fits, this still counts as success
// and onSucceed gets a default version, so the caller has to check it, for instance by its file
// id.
Task::Ptr ResourceAPI::getDependencyVersions(DependencySearchArgs&& args,
                                             RequestCallbacks<ModPlatform::IndexedVersion>&& callbacks) const
{
    const auto url = getDependencyURL(args);
    if (!url)
        return {};
    auto pages = std::make_shared<QList<Page>>();
    auto job = versionPagesJob(this, QStringLiteral("%1::Dependency").arg(args.dependency.projectId.toString()),
                               PlatformUrls::toUrl(*url), QStringLiteral("ResourceAPI::getDependencyVersions"), std::nullopt, pages);

    QObject::connect(job.get(), &Task::succeeded, job.get(), [this, pages, args, callbacks] {
        const bool namedVersion = !args.dependency.version.isEmpty();
        // When the dependency names a version, a reply object is that version itself and becomes
        // an array of one; otherwise the versions are looked for under "data" or in the top-level
        // array.
        auto array = collectPages(*pages, [namedVersion](const QJsonDocument& document) {
            return namedVersion && document.isObject() ? QJsonArray{ document.object() } : versionArray(document);
        });
        if (!array)
            return failWithPage(array.error(), "Error while parsing JSON response for getting dependency version:", callbacks);
        QList<ModPlatform::IndexedVersion> kept;
        for (auto& version : readVersions(*this, *array, ModPlatform::ResourceType::Mod, args.dependency.projectId)) {
            // A version that lists no loaders fits any; otherwise one shared flag is enough. With
            // loader 0b010, a version with 0b110 is kept (the AND gives 0b010) and one with 0b100
            // is dropped (the AND gives 0). A missing download address does not rule a version out
            // here, unlike in getProjectVersions.
            if (version.fileId.isValid() && (!version.loaders || (version.loaders & args.loader)))
                kept.append(std::move(version));
        }
        PlatformJson::releaseOffThread(std::move(*array), std::move(*pages));
        ModPlatform::sortVersionsNewestFirst(kept);
        // The sort put the newest first; the empty case is tested because first() must not be
        // called on an empty list.
        ModPlatform::IndexedVersion chosen = kept.isEmpty() ? ModPlatform::IndexedVersion() : kept.first();
        callbacks.onSucceed(chosen);
    });
    connectFailureAndAbort(job, callbacks);
    return job;
}
