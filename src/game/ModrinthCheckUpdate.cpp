/*
 * Looks up resources on Modrinth by file hash and collects available updates and dependency
 * records. executeTask fills mappings, a hash-to-resource map of everything still unanswered,
 * hashing files where the stored hash has another format. checkNextLoader then drives the rounds:
 * it sends one query per loader through getUpdateModsForLoader, and checkVersionsResponse removes
 * the settled resources before handing control back. The check succeeds once mappings is empty or
 * no loader is left, with leftovers reported one by one. An unreadable answer fails the whole
 * check, whereas a failed query only moves on to the next round.
 */
#include "game/ModrinthCheckUpdate.h"

#include "content/Mod.h"
#include "content/Resource.h"
#include "core/Hashing.h"
#include "content/ConcurrentTasksSetting.h"
#include "core/Json.h"
#include "core/PinnedGame.h"
#include "net/NetJob.h"
#include "tasks/ConcurrentTask.h"
#include "platforms/ModrinthAPI.h"
#include "platforms/ModrinthPackIndex.h"
#include "platforms/Packwiz.h"

#include <QDebug>
#include <QJsonObject>

namespace {

const ModrinthAPI& modrinth()
{
    // The cast is unchecked: it relies on forProvider returning a ModrinthAPI for this provider.
    return static_cast<const ModrinthAPI&>(ResourceAPI::forProvider(ModPlatform::ResourceProvider::Modrinth));
}

}  // namespace

ModrinthCheckUpdate::ModrinthCheckUpdate(QList<Resource*>& resources, std::vector<Version>& gameVersions,
                                         QList<ModPlatform::ModLoaderType> loadersList, ResourceFolderModel* resourceModel,
                                         std::vector<ModPlatform::IndexedVersionType> releaseTypes)
    : CheckUpdateTask(resources, gameVersions, std::move(loadersList), resourceModel, std::move(releaseTypes)),
      hashType(ModPlatform::providerHashAlgorithms(ModPlatform::ResourceProvider::Modrinth).constFirst())
{
    // The launcher's pin: its game version with Fabric.
    this->gameVersions.assign({ Version(Fabric12111::gameVersion) });
    // A non-empty list shrinks to Fabric alone, so Forge and Quilt become one Fabric query. An
    // empty list stays empty and means a query without a loader. The this-> matters, because the
    // parameter of the same name has been moved from.
    if (!this->loadersList.isEmpty())
        this->loadersList = { ModPlatform::Fabric };
}

bool ModrinthCheckUpdate::abort()
{
    // Outside a run only a job that was started earlier can need stopping; with none, the abort
    // counts as done.
    if (!isRunning())
        return job ? job->abort() : true;
    return abortWith(job);
}

void ModrinthCheckUpdate::executeTask()
{
    setStatus(tr("Preparing resources for Modrinth..."));
    // Each query advances the progress twice, when it is sent and when its answer is parsed, so
    // one query gives a total of 2 * 1 + 1 = 3.
    const int queries = loadersList.isEmpty() ? 1 : int(loadersList.size());
    setProgress(0, 2 * queries + 1);

    auto hashing = shared_qobject_ptr<ConcurrentTask>(new ConcurrentTask(QStringLiteral("MakeModrinthHashesTask"), concurrentTasksSetting()));
    bool needsHashing = false;
    auto insert = [this](const QString& hash, Resource* resource) {
        // Two files with the same content: the earlier one is told, not dropped.
        if (Resource* earlier = mappings.value(hash); earlier && earlier != resource)
            reportCheckFailed(earlier, tr("Another file of this folder has the same content: %1").arg(resource->fileinfo().fileName()));
        mappings.insert(hash, resource);
    };
    for (Resource* resource : resources) {
        const auto& metadata = resource->metadata();
        // Only resources with metadata enter mappings; the later rounds rely on this and
        // dereference the metadata without testing it.
        if (!metadata) {
            reportCheckFailed(resource, tr("This resource has no metadata."));
            continue;
        }
        // A stored hash can be looked up as it is only if it uses the algorithm of the query;
        // otherwise the file is hashed anew.
        if (metadata->hashFormat == hashType) {
            insert(metadata->hash, resource);
            continue;
        }
        auto hasher = Hashing::createHasher(resource->fileinfo().absoluteFilePath(), ModPlatform::ResourceProvider::Modrinth);
        // insert is captured by value because the result can arrive after executeTask has
        // returned.
        connect(hasher.get(), &Hashing::Hasher::resultsReady, this, [insert, resource](const QString& hash) { insert(hash, resource); });
        connect(hasher.get(), &Task::failed, this, [this] { emitFailed(QStringLiteral("Failed to generate hash")); });
        hashing->addTask(hasher);
        needsHashing = true;
    }
    if (!needsHashing) {
        checkNextLoader();
        return;
    }
    connect(hashing.get(), &Task::finished, this, &ModrinthCheckUpdate::checkNextLoader);
    job = hashing;
    hashing->start();
}

void ModrinthCheckUpdate::reportPending(const QString& reason)
{
    // The map is copied and emptied first, so resources reported here cannot be reported again by
    // a later round.
    const auto pending = mappings;
    mappings.clear();
    for (Resource* resource : pending)
        reportCheckFailed(resource, reason);
}

void ModrinthCheckUpdate::checkNextLoader()
{
    // A check that has ended (a hashing failure, an abort) asks nothing more.
    if (!isRunning())
        return;
    if (mappings.isEmpty()) {
        emitSucceeded();
        return;
    }
    if (loaderIndex < loadersList.size()) {
        getUpdateModsForLoader(ModPlatform::ModLoaderTypes(loadersList.at(loaderIndex)), loaderIndex > 0);
        return;
    }
    // Without loaders one unfiltered query is sent. It raises loaderIndex to 1, so the next call
    // falls through to the report below.
    if (loaderIndex == 0 && loadersList.isEmpty()) {
        getUpdateModsForLoader({}, false);
        return;
    }
    // What is left was settled by no round. The failure text can only come from the last query
    // sent, since each query clears it first.
    for (Resource* resource : std::as_const(mappings)) {
        QString reason;
        if (!m_queryFailure.isEmpty())
            reason = tr("Modrinth could not be asked about this resource: %1").arg(m_queryFailure);
        else if (dynamic_cast<Mod*>(resource))
            reason = tr("No valid version found for this resource. It's probably unavailable for the current game version / mod loader.");
        else
            reason = tr("No valid version found for this resource. It's probably unavailable for the current game version.");
        reportCheckFailed(resource, reason);
    }
    mappings.clear();
    emitSucceeded();
}

void ModrinthCheckUpdate::getUpdateModsForLoader(std::optional<ModPlatform::ModLoaderTypes> loader, bool forceModLoaderCheck)
{
    // Raised before any return, since checkNextLoader is called again from here and would
    // otherwise pick the same loader without end.
    ++loaderIndex;
    setStatus(tr("Waiting for the API response from Modrinth..."));
    setProgress(getProgress() + 1, getTotalProgress());

    QStringList hashes;
    for (auto it = mappings.cbegin(); it != mappings.cend(); ++it) {
        // Skipped resources stay in mappings; they are only left out of this request because their
        // recorded loaders do not include this one.
        if (forceModLoaderCheck && loader && !(it.value()->metadata()->loaders & *loader))
            continue;
        hashes.append(it.key());
    }
    if (hashes.isEmpty()) {
        checkNextLoader();
        return;
    }
    auto [request, reply] = modrinth().latestVersions(hashes, hashType, QList<Version>(gameVersions.begin(), gameVersions.end()),
                                                      loader,
                                                      QList<ModPlatform::IndexedVersionType>(releaseTypes.begin(), releaseTypes.end()));
    m_queryFailure.clear();
    // Its failure is told per resource, with the cause, in the check's summary.
    auto* lookup = qobject_cast<NetJob*>(request.get());
    if (lookup)
        lookup->setAskRetry(false);
    connect(request.get(), &Task::succeeded, this, [this, reply = reply, loader] { checkVersionsResponse(reply, loader); });
    connect(request.get(), &Task::failed, this, [this, lookup](const QString& reason) {
        const QString cause = lookup ? lookup->unreachableCause() : QString();
        m_queryFailure = cause.isEmpty() ? reason : cause;
        // A failed query does not fail the check: any remaining loaders are still asked.
        checkNextLoader();
    });
    job = request;
    request->start();
}

void ModrinthCheckUpdate::checkVersionsResponse(QByteArray* response, std::optional<ModPlatform::ModLoaderTypes> loader)
{
    setStatus(tr("Parsing the API response from Modrinth..."));
    setProgress(getProgress() + 1, getTotalProgress());

    auto document = parseJsonDocument(*response, QStringLiteral("ModrinthCheckUpdate"));
    if (!document) {
        qWarning().noquote() << "Error while parsing JSON response from ModrinthCheckUpdate:" << document.error();
        qWarning().noquote() << *response;
        // The waiting resources are told the reason first, because emitFailed ends the check and
        // no later round would do it.
        reportPending(document.error());
        emitFailed(document.error());
        return;
    }
    const QJsonObject reply = document->object();
    QString preferredFileName;
    if (loader && *loader) {
        const auto single = ModPlatform::modLoaderList(*loader);
        if (!single.isEmpty())
            preferredFileName = ModPlatform::modLoaderName(single.first());
    }

    // The loop walks a copy because it removes settled entries from mappings, and reportPending
    // empties it.
    const auto entries = mappings;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const QString& hash = it.key();
        Resource* resource = it.value();
        const QJsonObject object = reply.value(hash).toObject();
        // A hash missing from the reply gives an empty object. The resource stays in mappings for
        // the next loader or the final report.
        if (object.isEmpty()) {
            qDebug() << "Mod" << resource->name() << "got an empty response. Hash:" << hash;
            continue;
        }
        auto version = Modrinth::readIndexedVersion(object, hashType, preferredFileName);
        if (!version) {
            reportPending(version.error());
            emitFailed(version.error());
            return;
        }
        // The answer is held to the pin again: a version must list the pinned game version and,
        // when a loader was asked for, Fabric.
        if (!version->gameVersions.contains(Fabric12111::gameVersion) || (loader && !version->loaders.testFlag(ModPlatform::Fabric)))
            continue;
        if (version->downloadUrl.isEmpty()) {
            qCritical() << "Modrinth mod without download url!" << version->fileName;
            continue;
        }
        const auto& metadata = resource->metadata();
        // The new record is built from this pack: it carries what the platform
        // gave the installed record, not what the jar calls itself.
        auto pack = std::make_shared<ModPlatform::IndexedPack>();
        pack->name = metadata->name.isEmpty() ? resource->name() : metadata->name;
        pack->slug = metadata->slug;
        pack->projectId = metadata->projectId;
        pack->side = metadata->side;
        pack->provider = ModPlatform::ResourceProvider::Modrinth;

        // An update needs a different hash on a preferred version: installed a1 against offered b2
        // qualifies, a1 against a1 does not. A resource that is not installed is queued even when
        // the hashes match.
        if ((version->hash != hash && version->isPreferred) || resource->status() == ResourceStatus::NOT_INSTALLED) {
            shared_qobject_ptr<ResourceDownloadTask> download(
                new ResourceDownloadTask(pack, *version, resourceModel, true, QStringLiteral("update"), QString()));
            updates.push_back({ resource->name(), hash, oldVersionText(resource), version->versionNumber, version->versionType,
                                version->changelog, ModPlatform::ResourceProvider::Modrinth, download, resource->enabled() });
        }
        // Recorded for resources that are already current too, not just for those with an update.
        auto dependency = std::make_shared<GetModDependenciesTask::PackDependency>();
        dependency->pack = pack;
        dependency->version = *version;
        deps.append(dependency);
        // Settled, so later rounds no longer ask about it and the final report leaves it out.
        mappings.remove(hash);
    }
    checkNextLoader();
}
