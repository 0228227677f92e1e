/*
 * Asks CurseForge for the newest fitting file of each resource and sorts the answers into updates,
 * blocked files and failures. One lookup per resource runs in a common group, and each reply is
 * judged on its own as it arrives. When the group has ended, resources without an answer are told
 * why, and the project pages of blocked files are fetched to offer a manual download. The set of
 * settled resources, the stored failure reasons and the blocked map tie these stages together, so
 * that a resource is not reported twice.
 */
#include "game/FlameCheckUpdate.h"

#include "content/Mod.h"
#include "content/Resource.h"
#include "core/Json.h"
#include "core/PinnedGame.h"
#include "net/NetJob.h"
#include "tasks/ConcurrentTask.h"
#include "platforms/FlameAPI.h"
#include "platforms/FlamePackIndex.h"
#include "platforms/Packwiz.h"

#include <QDebug>
#include <QPointer>

#include <utility>

namespace {

// The cast is unchecked and relies on the CurseForge entry being a FlameAPI.
const FlameAPI& flame()
{
    return static_cast<const FlameAPI&>(ResourceAPI::forProvider(ModPlatform::ResourceProvider::CurseForge));
}

// Used for both the request and the filter on the reply, so the two cannot drift apart.
const QString pinnedGameVersion = Fabric12111::gameVersion;

}  // namespace

// An empty loader list stays empty and means that loaders are not looked at, in the request as in
// the filter. A list with entries is reduced to Fabric.
FlameCheckUpdate::FlameCheckUpdate(QList<Resource*>& resources, std::vector<Version>& gameVersions,
                                   QList<ModPlatform::ModLoaderType> loadersList, ResourceFolderModel* resourceModel,
                                   std::vector<ModPlatform::IndexedVersionType> releaseTypes)
    : CheckUpdateTask(resources, gameVersions, std::move(loadersList), resourceModel, std::move(releaseTypes))
{
    // Pinned here too, whatever the caller's list holds.
    if (!this->loadersList.isEmpty())
        this->loadersList = { ModPlatform::Fabric };
}

// The job is first the group of lookups and later the project request, so this reaches whichever
// stage is current.
bool FlameCheckUpdate::abort()
{
    return abortWith(job);
}

void FlameCheckUpdate::executeTask()
{
    setStatus(tr("Preparing resources for CurseForge..."));
    auto versions = shared_qobject_ptr<ConcurrentTask>(new ConcurrentTask(tr("Get latest versions")));
    // Connected to finished and not to succeeded, so the summary also comes when single lookups
    // failed or the group was cut short.
    connect(versions.get(), &Task::finished, this, &FlameCheckUpdate::collectBlockedMods);
    connect(versions.get(), &Task::progress, this, &Task::setProgress);
    connect(versions.get(), &Task::stepProgress, this, &FlameCheckUpdate::propagateStepProgress);
    connect(versions.get(), &Task::details, this, &Task::setDetails);

    for (Resource* resource : resources) {
        const auto& metadata = resource->metadata();
        if (!metadata) {
            reportCheckFailed(resource, tr("This resource has no metadata."));
            // Already reported, so collectBlockedMods must not report it again.
            m_settled.insert(resource);
            continue;
        }
        ResourceAPI::VersionSearchArgs args;
        args.pack = std::make_shared<ModPlatform::IndexedPack>();
        args.pack->projectId = metadata->projectId.toString();
        args.pack->name = resource->name();
        args.mcVersions = QList<Version>{ Version(pinnedGameVersion) };
        if (!loadersList.isEmpty())
            args.loaders = ModPlatform::ModLoaderTypes(ModPlatform::Fabric);
        ResourceAPI::RequestCallbacks<QJsonArray> callbacks;
        // A reply can arrive after the check has been deleted or has ended; the guarded pointer
        // and the running test drop it.
        QPointer<FlameCheckUpdate> self(this);
        callbacks.onSucceed = [self, resource](QJsonArray& files) {
            if (self && self->isRunning())
                self->getLatestVersionCallback(resource, files);
        };
        // Only stores the reason. The resource stays unsettled, and collectBlockedMods reports it
        // once the group has ended.
        callbacks.onFail = [self, resource](const QString& reason, int) {
            if (self)
                self->m_failures.insert(resource, reason);
        };
        // Without a lookup task nothing is queued for this resource, and it is reported at the end
        // like one that got no answer.
        if (auto lookup = flame().getVersionPages(args, std::move(callbacks))) {
            // Its failure is told per resource, with the cause, in the check's summary.
            if (auto* job = qobject_cast<NetJob*>(lookup.get())) {
                job->setAskRetry(false);
                // The job is captured as a plain pointer: it is the sender and so alive during the
                // call, whereas a shared pointer would make it hold itself.
                connect(job, &Task::failed, this, [this, resource, job] {
                    const QString cause = job->unreachableCause();
                    if (cause.isEmpty())
                        return;
                    // From here on m_unreachable also serves as the reason for resources whose
                    // lookup was never sent. Since exchange returns the earlier text, only the
                    // first such failure queues the abort.
                    m_failures.insert(resource, cause);
                    // The lookups still waiting would only find the same: they are not sent.
                    if (std::exchange(m_unreachable, cause).isEmpty())
                        QMetaObject::invokeMethod(this, [this] {
                            // Runs queued, after the failed signal has been dealt with, so the
                            // group is not aborted while it is still handling that failure. By
                            // then the check or the group may have ended, hence the tests.
                            if (isRunning() && m_lookups && m_lookups->isRunning())
                                m_lookups->abort();
                        }, Qt::QueuedConnection);
                });
            }
            versions->addTask(lookup);
        }
    }
    // Both are set before start(), because a reply may be handled inside it and adds its change
    // log request to m_lookups.
    m_lookups = versions;
    job = versions;
    versions->start();
}

void FlameCheckUpdate::getLatestVersionCallback(Resource* resource, const QJsonArray& files)
{
    const auto metadata = resource->metadata();
    // The new record is built from this pack: it carries what the platform
    // gave the installed record, not what the jar calls itself.
    auto pack = std::make_shared<ModPlatform::IndexedPack>();
    pack->name = metadata->name.isEmpty() ? resource->name() : metadata->name;
    pack->slug = metadata->slug;
    pack->projectId = metadata->projectId;
    pack->side = metadata->side;
    pack->provider = ModPlatform::ResourceProvider::CurseForge;
    // An unreadable reply leaves the resource unsettled on purpose of the later report:
    // collectBlockedMods passes on the parse error stored here.
    if (auto read = Flame::readIndexedVersions(*pack, files); !read) {
        qWarning().noquote() << "Error while parsing JSON response from latest mod version:" << read.error();
        m_failures.insert(resource, read.error());
        return;
    }
    // The reply is filtered here as well: only files for the pinned game version (and Fabric).
    QList<ModPlatform::IndexedVersion> fitting;
    for (const auto& version : std::as_const(pack->versions)) {
        if (version.gameVersions.contains(pinnedGameVersion) && (loadersList.isEmpty() || version.loaders.testFlag(ModPlatform::Fabric)))
            fitting.append(version);
    }
    const auto latest = FlameAPI::latestVersionFor(fitting, loadersList, metadata->loaders, !loadersList.isEmpty(),
                                                   QList<ModPlatform::IndexedVersionType>(releaseTypes.begin(), releaseTypes.end()));
    setStatus(tr("Parsing the API response from CurseForge for '%1'...").arg(resource->name()));
    // From here each way out is final for this resource: a failure report, an entry in blocked, an
    // update, or nothing to do because it is current.
    m_settled.insert(resource);
    if (!latest || !latest->projectId.isValid()) {
        reportCheckFailed(resource, dynamic_cast<Mod*>(resource)
                                        ? tr("No valid version found for this resource. It's probably unavailable for the current game version / mod loader.")
                                        : tr("No valid version found for this resource. It's probably unavailable for the current game version."));
        return;
    }
    // Without a download address a different file can only be fetched by hand. With file 100
    // installed and 101 the latest, "101" is kept for the link; if the latest is 100 too, nothing
    // is blocked.
    if (latest->downloadUrl.isEmpty() && latest->fileId != metadata->fileId) {
        blocked.insert(resource, latest->fileId.toString());
        return;
    }
    // A file without a hash is not offered, as it could not be compared. An equal hash still
    // counts as an update when the resource is not installed.
    if (!latest->hash.isEmpty() && (latest->hash != metadata->hash || resource->status() == ResourceStatus::NOT_INSTALLED)) {
        shared_qobject_ptr<ResourceDownloadTask> download(
            new ResourceDownloadTask(pack, *latest, resourceModel, true, QStringLiteral("update"), QString()));
        updates.push_back({ pack->name, metadata->hash, oldVersionText(resource), latest->version, latest->versionType, QString(),
                            ModPlatform::ResourceProvider::CurseForge, download, resource->enabled() });
        // The change log joins the lookups, so the check ends only once it is in.
        auto [changelogJob, changelog] = flame().getModFileChangelog(latest->projectId.toInt(), latest->fileId.toInt());
        // The position is kept instead of a reference, because later entries can make the vector
        // move its contents.
        const std::size_t index = updates.size() - 1;
        // The text is read only once the request has succeeded. If it fails, the update stays
        // listed without this text.
        connect(changelogJob.get(), &Task::succeeded, this, [this, index, changelog = changelog] {
            if (isRunning() && index < updates.size())
                updates[index].changelog = *changelog;
        });
        if (m_lookups)
            m_lookups->addTask(changelogJob);
    }
    // Recorded for current resources as well as for updated ones; only failed and blocked ones
    // have returned before this.
    auto dependency = std::make_shared<GetModDependenciesTask::PackDependency>();
    dependency->pack = pack;
    dependency->version = *latest;
    deps.append(dependency);
}

void FlameCheckUpdate::reportBlocked(Resource* resource, const ModPlatform::IndexedPack& pack)
{
    // The page is offered only when it is an encrypted address.
    QUrl recovery;
    const QUrl website(pack.websiteUrl);
    // The link is the page address followed by "/download/" and the file id kept in blocked. In
    // other cases it stays empty and the report goes out without one.
    if (website.scheme() == QLatin1String("https") && !website.host().isEmpty())
        recovery = QUrl(QStringLiteral("%1/download/%2").arg(pack.websiteUrl, blocked.value(resource)));
    emit checkFailed(resource, tr("Resource has a new update available, but is not downloadable using CurseForge."), recovery);
    // Comes last, since the file id is read above; the removal also tells the closing step that
    // this resource has been reported.
    blocked.remove(resource);
}

void FlameCheckUpdate::collectBlockedMods()
{
    // After an abort the group still ends, but the check has its result already and must not give
    // another.
    if (!isRunning())
        return;
    // Resources whose lookup failed or could not be read are told why.
    for (Resource* resource : resources) {
        // Blocked resources are left out because they get their own report below.
        if (m_settled.contains(resource) || blocked.contains(resource))
            continue;
        m_settled.insert(resource);
        // The resource's own failure comes first, then the cause that stopped the remaining
        // lookups, and "no reply" if neither is known.
        reportCheckFailed(resource, tr("CurseForge could not be asked about this resource: %1")
                                        .arg(m_failures.value(resource, m_unreachable.isEmpty() ? tr("no reply") : m_unreachable)));
    }

    // Maps project ids back to resources. If two blocked resources share a project, the later one
    // takes the entry and the other is reported by the closing step without a link.
    QHash<QString, Resource*> byId;
    for (auto it = blocked.cbegin(); it != blocked.cend(); ++it)
        byId.insert(it.key()->metadata()->projectId.toString(), it.key());
    if (byId.isEmpty()) {
        emitSucceeded();
        return;
    }
    auto finish = [this] {
        // Blocked resources the project lookup did not cover still hear why.
        const auto left = blocked.keys();
        // Goes over a copy of the keys, so entries can be removed from blocked on the way.
        for (Resource* resource : left) {
            emit checkFailed(resource, tr("Resource has a new update available, but is not downloadable using CurseForge."), QUrl());
            blocked.remove(resource);
        }
        // The check succeeds even if resources failed, since those were reported one by one.
        emitSucceeded();
    };
    Task::Ptr projects;
    if (byId.size() == 1) {
        auto [single, pack] = flame().getProjectInfo(byId.cbegin().key(), false, true);
        connect(single.get(), &Task::succeeded, this, [this, pack = pack, byId] {
            if (Resource* resource = byId.value(pack->projectId.toString()))
                reportBlocked(resource, *pack);
        });
        projects = single;
    } else {
        auto [batch, reply] = flame().getProjects(byId.keys());
        connect(batch.get(), &Task::succeeded, this, [this, reply = reply, byId] {
            auto object = parseJsonObject(*reply, QStringLiteral("Document"));
            auto data = object ? requireKey<QJsonArray>(*object, QStringLiteral("data"))
                               : std::expected<QJsonArray, QString>(std::unexpected(object.error()));
            // Nothing is reported from here: the resources remain in blocked, and the closing step
            // tells them without a link.
            if (!data) {
                qWarning().noquote() << "Error while parsing JSON response from Flame projects task:" << data.error();
                qWarning().noquote() << *reply;
                return;
            }
            for (const QJsonValue& entry : std::as_const(*data)) {
                const QJsonObject project = entry.toObject();
                // The reply gives the id as a number while the map uses text, so 4711 is looked up
                // as "4711".
                Resource* resource = byId.value(QString::number(project.value(QLatin1String("id")).toInteger()));
                if (!resource)
                    continue;
                setStatus(tr("Parsing API response from CurseForge for '%1'...").arg(resource->name()));
                ModPlatform::IndexedPack pack;
                if (auto read = Flame::readIndexedPack(pack, project); !read) {
                    qDebug().noquote() << read.error();
                    // This resource stays in blocked and is picked up by the closing step; the
                    // other projects go on.
                    continue;
                }
                reportBlocked(resource, pack);
            }
        });
        projects = batch;
    }
    // Bound to finished, so a failed project request still leads to the remaining reports and ends
    // the check.
    connect(projects.get(), &Task::finished, this, finish);
    connect(projects.get(), &Task::progress, this, &Task::setProgress);
    connect(projects.get(), &Task::details, this, &Task::setDetails);
    // Replaces the finished group, so that an abort now reaches the project request.
    job = projects;
    projects->start();
}
