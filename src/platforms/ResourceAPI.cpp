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
        if (!version->projectId.isValid())
            version->projectId = projectId;
        versions.append(std::move(*version));
    }
    return versions;
}

}  // namespace

const ResourceAPI& ResourceAPI::forProvider(ModPlatform::ResourceProvider provider)
{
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
    if (!request)
        return { job, nullptr };
    pack->projectId = projectId;
    job->addNetAction(request);
    if (withExtra) {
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

std::optional<QUrl> ResourceAPI::nextVersionsPage(const QUrl&, const QJsonDocument&, int) const
{
    return std::nullopt;
}

namespace {

struct Page {
    std::expected<QJsonDocument, QString> document;
    int status = -1;
    QByteArray unreadable;  // the raw reply when it is not JSON
};
using Pages = std::shared_ptr<QList<Page>>;

// Queues the request of one page of a version list; once it has been read, the
// provider may name the next page, which joins the same job.
void addVersionsPage(const ResourceAPI* api, NetJob* job, const Pages& pages, const QUrl& url, const QString& label)
{
    auto [request, reply] = Net::Request::makeByteArray(url, Net::Request::ApiHeaders);
    Net::Request* sent = request.get();
    QPointer<NetJob> weak(job);
    // Connected before the job connects its own handlers, so a next page is
    // queued before the job decides whether it is done.
    QObject::connect(sent, &Task::succeeded, sent, [api, weak, pages, url, label, sent, reply] {
        auto parsed = PlatformJson::parseReply(*reply, label);
        pages->append({ parsed, sent->replyStatusCode(), parsed ? QByteArray() : *reply });
        const auto& document = pages->last().document;
        if (!document || !weak)
            return;
        if (auto next = api->nextVersionsPage(url, *document, int(pages->size())))
            addVersionsPage(api, weak, pages, *next, label);
    });
    job->addNetAction(request);
}

// The version objects of every page, or the first page's parse failure.
std::expected<QJsonArray, Page> collectPages(const QList<Page>& pages, const std::function<QJsonArray(const QJsonDocument&)>& arrayOf)
{
    QJsonArray all;
    for (const Page& page : pages) {
        if (!page.document)
            return std::unexpected(page);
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
    if (!url)
        return {};
    auto job = makeJob(QStringLiteral("%1::Versions").arg(args.pack->name));
    auto pages = std::make_shared<QList<Page>>();
    addVersionsPage(this, job.get(), pages, PlatformUrls::toUrl(*url), QStringLiteral("ResourceAPI::getProjectVersions"));
    QObject::connect(job.get(), &Task::started, job.get(), [pages] { pages->clear(); });

    QObject::connect(job.get(), &Task::succeeded, job.get(), [pages, callbacks] {
        auto array = collectPages(*pages, versionArray);
        if (!array) {
            qWarning().noquote() << "Error while parsing JSON response for getting versions:" << array.error().document.error();
            qWarning().noquote() << array.error().unreadable;
            callbacks.onFail(array.error().document.error(), array.error().status);
            return;
        }
        callbacks.onSucceed(*array);
        PlatformJson::releaseOffThread(std::move(*array), std::move(*pages));
    });
    connectFailureAndAbort(job, callbacks);
    return job;
}

Task::Ptr ResourceAPI::getProjectVersions(VersionSearchArgs&& args,
                                          RequestCallbacks<QList<ModPlatform::IndexedVersion>>&& callbacks) const
{
    RequestCallbacks<QJsonArray> raw;
    raw.onSucceed = [this, args, onSucceed = callbacks.onSucceed](QJsonArray& array) {
        QList<ModPlatform::IndexedVersion> kept;
        for (auto& version : readVersions(*this, array, args.resourceType, args.pack->projectId)) {
            if (version.fileId.isValid() && !version.downloadUrl.isEmpty())
                kept.append(std::move(version));
        }
        ModPlatform::sortVersionsNewestFirst(kept);
        onSucceed(kept);
    };
    raw.onFail = std::move(callbacks.onFail);
    raw.onAbort = std::move(callbacks.onAbort);
    return getVersionPages(args, std::move(raw));
}

Task::Ptr ResourceAPI::getDependencyVersions(DependencySearchArgs&& args,
                                             RequestCallbacks<ModPlatform::IndexedVersion>&& callbacks) const
{
    const auto url = getDependencyURL(args);
    if (!url)
        return {};
    auto job = makeJob(QStringLiteral("%1::Dependency").arg(args.dependency.projectId.toString()));
    auto pages = std::make_shared<QList<Page>>();
    addVersionsPage(this, job.get(), pages, PlatformUrls::toUrl(*url), QStringLiteral("ResourceAPI::getDependencyVersions"));
    QObject::connect(job.get(), &Task::started, job.get(), [pages] { pages->clear(); });

    QObject::connect(job.get(), &Task::succeeded, job.get(), [this, pages, args, callbacks] {
        const bool namedVersion = !args.dependency.version.isEmpty();
        auto array = collectPages(*pages, [namedVersion](const QJsonDocument& document) {
            return namedVersion && document.isObject() ? QJsonArray{ document.object() } : versionArray(document);
        });
        if (!array) {
            qWarning().noquote() << "Error while parsing JSON response for getting dependency version:"
                                 << array.error().document.error();
            qWarning().noquote() << array.error().unreadable;
            callbacks.onFail(array.error().document.error(), array.error().status);
            return;
        }
        QList<ModPlatform::IndexedVersion> kept;
        for (auto& version : readVersions(*this, *array, ModPlatform::ResourceType::Mod, args.dependency.projectId)) {
            if (version.fileId.isValid() && (!version.loaders || (version.loaders & args.loader)))
                kept.append(std::move(version));
        }
        PlatformJson::releaseOffThread(std::move(*array), std::move(*pages));
        ModPlatform::sortVersionsNewestFirst(kept);
        ModPlatform::IndexedVersion chosen = kept.isEmpty() ? ModPlatform::IndexedVersion() : kept.first();
        callbacks.onSucceed(chosen);
    });
    connectFailureAndAbort(job, callbacks);
    return job;
}
