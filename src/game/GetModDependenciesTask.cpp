/*
 * Resolves the required dependencies of the chosen packs, and theirs in turn, into records that
 * can be downloaded. The constructor gathers game version, loaders and installed files, then
 * queues a lookup for each direct dependency; the version callback of a lookup fills its record
 * and queues the next level while the sequence runs. The list of found records is the state they
 * share: a record goes in before its lookup starts and comes out again when the lookup fails or
 * the file proves to be present already. Read the results once the task has finished.
 */
#include "game/GetModDependenciesTask.h"

#include "content/Resource.h"
#include "content/ResourceFolderModel.h"
#include "game/Component.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "platforms/ResourceAPI.h"

#include <QDebug>

namespace {

// An invalid id gives an empty string, which the code below takes as having no id.
QString idText(const QVariant& id)
{
    return id.toString();
}

// The name as the comparison sees it.
QString normalizedName(QString name, bool dropDigits)
{
    name = name.toLower();
    for (QChar& c : name) {
        if (c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.') || c == QLatin1Char('_') ||
            (dropDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            c = QLatin1Char(' ');
    }
    // Separators became spaces, so runs of them collapse here: "Some_Lib-1.2.jar" ends as "some
    // lib 1 2 jar", or as "some lib jar" with digits dropped.
    return name.simplified();
}

// A Modrinth dependency may carry a version id and no project id. Its project is then learnt only
// from the version that the lookup returns.
bool namedByVersion(const ModPlatform::Dependency& dependency, ModPlatform::ResourceProvider provider)
{
    return provider == ModPlatform::ResourceProvider::Modrinth && idText(dependency.projectId).isEmpty();
}

// Whether a record of the provider stands for the dependency.
bool recordMatches(const GetModDependenciesTask::PackDependencyPtr& record, const ModPlatform::Dependency& dependency,
                   ModPlatform::ResourceProvider provider, bool byVersion)
{
    // Only the pack is tested for null; a caller whose list may hold null records has to test the
    // record first.
    if (!record->pack || record->pack->provider != provider)
        return false;
    if (byVersion)
        return dependency.version == idText(record->version.fileId);
    return dependency.projectId == record->pack->projectId;
}

// The lookups of one dependency: a failed one leaves the others running and
// fails nothing (its handler drops the dependency).
class DependencyLookups : public SequentialTask {
public:
    using SequentialTask::SequentialTask;

protected:
    void subTaskFailed(Task::Ptr task, const QString&) override { subTaskSucceeded(task); }
};

}  // namespace

void GetModDependenciesTask::subTaskFailed(Task::Ptr task, const QString&)
{
    // Counts a failed lookup as done, so one project that cannot be fetched does not end the whole
    // run.
    subTaskSucceeded(task);
}

GetModDependenciesTask::GetModDependenciesTask(MinecraftInstance* instance, ResourceFolderModel* folder,
                                               QList<PackDependencyPtr> chosenPacks)
    : SequentialTask(tr("Get dependencies")), chosen(std::move(chosenPacks))
{
    PackProfile* profile = instance ? instance->getPackProfile() : nullptr;
    if (profile) {
        if (auto component = profile->getComponent(QStringLiteral("net.minecraft"))) {
            // Before its metadata is loaded the list still names the version it asks for.
            const QString version = component->getVersion();
            gameVersion = Version(version.isEmpty() ? component->requestedVersion() : version);
        }
        // Without a known loader the flags stay empty, and prepare() then skips its loader test.
        loaders = profile->getSupportedModLoaders().value_or(ModPlatform::ModLoaderTypes());
    }
    if (folder) {
        // File names are taken from this folder alone, while metadata is also taken from the
        // instance's other lists below. An item's metadata may be added twice, which does no harm
        // because the list is only searched.
        for (Resource* item : folder->allResources()) {
            installedFileNames.append(item->fileinfo().fileName());
            if (item->metadata())
                installedMetadata.append(item->metadata());
        }
    }
    if (instance) {
        for (ResourceFolderModel* model : instance->resourceLists()) {
            if (!model)
                continue;
            for (Resource* item : model->allResources()) {
                if (item->metadata())
                    installedMetadata.append(item->metadata());
            }
        }
    }
    // Has to come last: it filters by the version, loaders and installed items gathered above, and
    // queues the first lookups from them.
    prepare();
}

void GetModDependenciesTask::executeTask()
{
    const bool anyChosen = std::any_of(chosen.cbegin(), chosen.cend(), [](const PackDependencyPtr& pack) {
        return pack && pack->pack;
    });
    // The lookups queued by the constructor carry this version, so the task stops before any of
    // them starts. With nothing chosen there is nothing to look up, and an unknown version does
    // not matter.
    if (anyChosen && gameVersion.toString().isEmpty()) {
        emitFailed(tr("The dependencies cannot be checked because the instance's Minecraft version is not known yet. "
                      "Open the instance's Version page to load it, then try again."));
        return;
    }
    SequentialTask::executeTask();
}

QList<GetModDependenciesTask::LibraryCounterpart> GetModDependenciesTask::libraryCounterparts()
{
    // A row ties a Quilt library to its Fabric counterpart on one provider. getOverride() swaps
    // ids along a row to suit the loaders, and onVersion() uses it to fall back from Quilt to
    // Fabric.
    return {
        { QStringLiteral("634179"), QStringLiteral("306612"), QStringLiteral("API"), ModPlatform::ResourceProvider::CurseForge },
        { QStringLiteral("720410"), QStringLiteral("308769"), QStringLiteral("KotlinLibraries"), ModPlatform::ResourceProvider::CurseForge },
        { QStringLiteral("qvIfYCYJ"), QStringLiteral("P7dR8mSH"), QStringLiteral("API"), ModPlatform::ResourceProvider::Modrinth },
        { QStringLiteral("lwVhp9o5"), QStringLiteral("Ha28R6CL"), QStringLiteral("KotlinLibraries"), ModPlatform::ResourceProvider::Modrinth },
    };
}

bool GetModDependenciesTask::namesMatch(const QString& a, const QString& b, bool dropDigits)
{
    // Two empty names match each other, so callers have to leave empty ones out beforehand.
    return normalizedName(a, dropDigits) == normalizedName(b, dropDigits);
}

QString GetModDependenciesTask::lookupKey(const ModPlatform::Dependency& dependency, ModPlatform::ResourceProvider providerName)
{
    // The provider and the word "version" or "project" are part of the key, so equal id texts of
    // different platforms or kinds do not block each other's lookup.
    const QString provider = QString::fromLatin1(ModPlatform::providerId(providerName));
    if (namedByVersion(dependency, providerName))
        return provider + QStringLiteral(":version:") + dependency.version;
    return provider + QStringLiteral(":project:") + idText(dependency.projectId);
}

void GetModDependenciesTask::queue(const Task::Ptr& task)
{
    // Null comes from prepareDependencyTask() once the lookup limit is reached. Callbacks also
    // queue through here during the run, which is how deeper levels join the same sequence.
    if (task)
        addTask(task);
}

void GetModDependenciesTask::prepare()
{
    for (const PackDependencyPtr& pack : std::as_const(chosen)) {
        if (!pack || !pack->pack)
            continue;
        // A pack with an empty version list skips this test; otherwise its chosen file must name
        // the instance's game version.
        if (!pack->pack->versions.isEmpty() && !pack->version.gameVersions.contains(gameVersion.toString()))
            continue;
        // Compared only when both sides name loaders. One shared flag is enough: a file for Fabric
        // and Quilt passes on a Fabric instance, a file for Quilt alone does not.
        if (loaders && pack->version.loaders && !(loaders & pack->version.loaders))
            continue;
        const auto provider = pack->pack->provider;
        // The 20 is the number of levels still allowed. A direct dependency starts with 20, its
        // own dependencies get 19, and one that arrives with 0 is dropped in onVersion().
        for (const auto& dependency : getDependenciesForVersion(pack->version, provider))
            queue(prepareDependencyTask(dependency, provider, 20));
    }
}

QList<ModPlatform::Dependency> GetModDependenciesTask::getDependenciesForVersion(const ModPlatform::IndexedVersion& version,
                                                                                ModPlatform::ResourceProvider providerName)
{
    QList<ModPlatform::Dependency> result;
    for (ModPlatform::Dependency dependency : version.dependencies) {
        if (dependency.type != ModPlatform::DependencyType::Required)
            continue;
        // The swap comes before the checks so that they compare the id that will be looked up. On
        // Quilt, a request for a Fabric library and one for its Quilt counterpart thus become a
        // single lookup.
        dependency = getOverride(dependency, providerName);
        const bool byVersion = namedByVersion(dependency, providerName);

        const bool inResult = std::any_of(result.cbegin(), result.cend(), [&](const ModPlatform::Dependency& other) {
            // Version-only dependencies have no project id, so comparing projects would make them
            // all look the same.
            return byVersion ? other.version == dependency.version : other.projectId == dependency.projectId;
        });
        const bool inChosen = std::any_of(chosen.cbegin(), chosen.cend(), [&](const PackDependencyPtr& record) {
            return record && recordMatches(record, dependency, providerName, byVersion);
        });
        const bool installed = std::any_of(installedMetadata.cbegin(), installedMetadata.cend(), [&](const auto& mod) {
            if (!mod || mod->provider != providerName)
                return false;
            return byVersion ? mod->fileId == QVariant(dependency.version) : mod->projectId == dependency.projectId;
        });
        const bool inFound = std::any_of(found.cbegin(), found.cend(), [&](const PackDependencyPtr& record) {
            return recordMatches(record, dependency, providerName, byVersion);
        });
        // Asked for before in this run, even when dropped since: a cycle ends here.
        const bool askedBefore = m_lookedUp.contains(lookupKey(dependency, providerName));
        if (!inResult && !inChosen && !installed && !inFound && !askedBefore)
            result.append(dependency);
    }
    return result;
}

ModPlatform::Dependency GetModDependenciesTask::getOverride(const ModPlatform::Dependency& dependency,
                                                           ModPlatform::ResourceProvider providerName)
{
    if (!(loaders & (ModPlatform::Fabric | ModPlatform::Quilt)))
        return dependency;
    // When both flags are set, Quilt wins.
    const bool quiltSide = loaders.testFlag(ModPlatform::Quilt);
    for (const LibraryCounterpart& row : libraryCounterparts()) {
        if (row.provider != providerName)
            continue;
        const QString& other = quiltSide ? row.fabricProjectId : row.quiltProjectId;
        // The version is left empty because one pinned for the old project does not belong to its
        // counterpart.
        if (QVariant(other) == dependency.projectId)
            return { quiltSide ? row.quiltProjectId : row.fabricProjectId, dependency.type, QString() };
    }
    return dependency;
}

Task::Ptr GetModDependenciesTask::prepareDependencyTask(const ModPlatform::Dependency& dependency,
                                                       ModPlatform::ResourceProvider providerName, int depth)
{
    // The depth limits how long a chain gets, but not how many branches it has; this limit bounds
    // the total. The warning is logged once, however many requests are turned away.
    if (m_lookedUp.size() >= maxLookups) {
        if (!m_capWarned)
            qWarning() << "Stopped resolving dependencies after" << maxLookups << "lookups";
        m_capWarned = true;
        return {};
    }
    m_lookedUp.insert(lookupKey(dependency, providerName));

    auto record = std::make_shared<PackDependency>();
    record->dependency = dependency;
    record->pack = std::make_shared<ModPlatform::IndexedPack>();
    record->pack->projectId = dependency.projectId;
    record->pack->provider = providerName;
    // Listed before any answer arrives, so that siblings asking for the same project find it, and
    // so that onVersion() can tell from its absence that it was dropped meanwhile.
    found.append(record);

    const QString text = idText(dependency.projectId);
    auto* sequence = new DependencyLookups(QStringLiteral("DependencyInfo: %1").arg(text.isEmpty() ? dependency.version : text));
    // The pointer takes ownership at once; the raw one is kept only for adding tasks.
    Task::Ptr task(sequence);
    // The project comes before the version, so that onVersion() already has the name and slug that
    // chosenOnOtherPlatform() compares. Without a project id there is nothing to ask for yet.
    if (!text.isEmpty())
        sequence->addTask(getProjectInfoTask(record));

    ResourceAPI::DependencySearchArgs args{ dependency, gameVersion, loaders, true };
    ResourceAPI::RequestCallbacks<ModPlatform::IndexedVersion> callbacks;
    // The lambda shares ownership of the record, so it stays valid here even after removePack()
    // has taken it off the list.
    callbacks.onSucceed = [this, dependency, providerName, record, depth](ModPlatform::IndexedVersion& version) {
        onVersion(dependency, providerName, record, depth, version);
    };
    callbacks.onFail = [](const QString& reason, int) {
        qCritical().noquote() << tr("A network error occurred. Could not load project dependencies:%1").arg(reason);
    };
    Task::Ptr lookup = ResourceAPI::forProvider(providerName).getDependencyVersions(std::move(args), std::move(callbacks));
    if (!lookup) {
        removePack(dependency.projectId);
        return task;
    }
    // The id is read from the record when the failure happens, because the project lookup may have
    // replaced the pack's contents since.
    connect(lookup.get(), &Task::failed, this, [this, record] { removePack(record->pack->projectId); });
    sequence->addTask(lookup);
    return task;
}

Task::Ptr GetModDependenciesTask::getProjectInfoTask(PackDependencyPtr pDep)
{
    const auto& api = ResourceAPI::forProvider(pDep->pack->provider);
    auto [job, project] = api.getProjectInfo(idText(pDep->pack->projectId), false, true);
    connect(job.get(), &Task::succeeded, this, [pDep, project = project] {
        // Fills the existing pack object instead of replacing the pointer, so everything that
        // shares the pack sees the project's details.
        if (project)
            *pDep->pack = *project;
    });
    // With the record gone, a version that still arrives for it is ignored by onVersion().
    connect(job.get(), &Task::failed, this, [this, pDep] { removePack(pDep->pack->projectId); });
    return job;
}

bool GetModDependenciesTask::isFound(const PackDependencyPtr& record) const
{
    // Compares pointers, not ids: another record for the same project does not count as this one.
    return found.contains(record);
}

void GetModDependenciesTask::onVersion(const ModPlatform::Dependency& dependency, ModPlatform::ResourceProvider providerName,
                                       const PackDependencyPtr& record, int depth, const ModPlatform::IndexedVersion& version)
{
    // A dependency dropped meanwhile (its project lookup failed) brings in nothing more.
    if (!isFound(record))
        return;
    record->version = version;
    // A version without a project id means that no fitting file was found. The record goes, and on
    // Quilt the Fabric counterpart is tried in its place.
    if (!version.projectId.isValid()) {
        removePack(dependency.projectId);
        if (!loaders.testFlag(ModPlatform::Quilt))
            return;
        for (const LibraryCounterpart& row : libraryCounterparts()) {
            if (row.provider == providerName && QVariant(row.quiltProjectId) == dependency.projectId) {
                // Calls prepareDependencyTask() directly, because getDependenciesForVersion()
                // would swap the Fabric id back to the Quilt one. The depth stays the same, as
                // this replaces the dependency and does not go a level deeper.
                queue(prepareDependencyTask({ row.fabricProjectId, dependency.type, QString() }, providerName, depth));
                break;
            }
        }
        return;
    }

    // Set before the copy below, so that the entry in the pack's version list is marked as
    // selected too.
    record->version.selected = true;
    record->pack->versions = { record->version };
    record->pack->versionsLoaded = true;

    if (depth == 0) {
        removePack(dependency.projectId);
        qWarning() << "Dependency cycle exceeded";
        return;
    }

    // A dependency named only by its version learns its project here. The project details skipped
    // earlier are fetched now, unless the loaders call for the counterpart, which is then looked
    // up under its own id.
    if (idText(dependency.projectId).isEmpty() && !idText(version.projectId).isEmpty()) {
        record->pack->projectId = version.projectId;
        const auto other = getOverride({ version.projectId, record->dependency.type, QString() }, providerName);
        if (other.projectId == version.projectId) {
            queue(getProjectInfoTask(record));
        } else {
            removePack(version.projectId);
            queue(prepareDependencyTask(other, providerName, depth));
        }
    }

    // A file that is already there or already chosen needs no record, and its own dependencies are
    // not followed either.
    if (isLocalyInstalled(record) || chosenOnOtherPlatform(record)) {
        removePack(version.projectId);
        return;
    }
    // These go into the main sequence, not into the one that is running this lookup, with one
    // level less to spend.
    for (const auto& next : getDependenciesForVersion(record->version, providerName))
        queue(prepareDependencyTask(next, providerName, depth - 1));
}

void GetModDependenciesTask::removePack(const QVariant& addonId)
{
    // Takes out every record with this project id, not just the first.
    found.removeIf([&addonId](const PackDependencyPtr& record) { return record->pack->projectId == addonId; });
}

bool GetModDependenciesTask::isLocalyInstalled(PackDependencyPtr pDep)
{
    const QString fileName = pDep->version.fileName;
    // Without a file name there is nothing to download, so it is treated like an installed file
    // and the caller drops it.
    if (fileName.isEmpty())
        return true;
    // Digits are kept, so only case and separators may differ: "Lib_1.2.jar" matches
    // "lib-1.2.jar", but "lib-1.3.jar" does not.
    auto matches = [&fileName](const QString& other) { return !other.isEmpty() && namesMatch(other, fileName, false); };
    for (const PackDependencyPtr& record : std::as_const(chosen)) {
        if (record && matches(record->version.fileName))
            return true;
    }
    if (std::any_of(installedFileNames.cbegin(), installedFileNames.cend(), matches))
        return true;
    for (const PackDependencyPtr& record : std::as_const(found)) {
        // The record is itself in this list by now; without the project test it would match its
        // own file name.
        if (record->pack->projectId != pDep->pack->projectId && matches(record->version.fileName))
            return true;
    }
    return false;
}

bool GetModDependenciesTask::chosenOnOtherPlatform(const PackDependencyPtr& pDep) const
{
    // Ids differ between the platforms: the project is known by its slug or name.
    const auto& wanted = *pDep->pack;
    return std::any_of(chosen.cbegin(), chosen.cend(), [&wanted](const PackDependencyPtr& record) {
        // Picks from the same provider are passed over here, since getDependenciesForVersion()
        // already compares those by id.
        if (!record || !record->pack || record->pack->provider == wanted.provider)
            return false;
        const auto& pick = *record->pack;
        // Empty slugs and names are kept out of the comparison, or two projects with unknown names
        // would count as the same one.
        return (!wanted.slug.isEmpty() && pick.slug.compare(wanted.slug, Qt::CaseInsensitive) == 0)
            || (!wanted.name.isEmpty() && !pick.name.isEmpty() && namesMatch(pick.name, wanted.name, false));
    });
}

bool GetModDependenciesTask::matchesInstalledName(const QStringList& installed, const QString& fileName)
{
    // Dropping digits lets another version of an installed file match: "lib-1.2.jar" and
    // "lib-1.10.jar" both become "lib jar". This is looser than isLocalyInstalled(), so it gives a
    // hint and removes nothing.
    return std::any_of(installed.cbegin(), installed.cend(),
                       [&fileName](const QString& other) { return !other.isEmpty() && namesMatch(other, fileName, true); });
}

QList<GetModDependenciesTask::PackDependencyPtr> GetModDependenciesTask::foundDependencies() const
{
    // Only records that can be downloaded: a file id, an address and a file name.
    QList<PackDependencyPtr> usable;
    // Records passed over here stay in the list and still count in usageByProject().
    for (const PackDependencyPtr& record : found) {
        const auto& version = record->version;
        if (version.fileId.isValid() && !version.downloadUrl.isEmpty() && !version.fileName.isEmpty())
            usable.append(record);
    }
    return usable;
}

bool GetModDependenciesTask::maybeInstalled(PackDependencyPtr pDep) const
{
    return matchesInstalledName(installedFileNames, pDep->version.fileName);
}

QHash<QString, GetModDependenciesTask::DependencyUsage> GetModDependenciesTask::usageByProject() const
{
    // Chosen packs come first, then the found ones, so both can need a project and be needed. Null
    // entries are left out because the loops below read the pack unchecked.
    QList<PackDependencyPtr> all;
    for (const PackDependencyPtr& record : chosen) {
        if (record && record->pack)
            all.append(record);
    }
    all += found;

    QHash<QString, DependencyUsage> usage;
    for (const PackDependencyPtr& x : std::as_const(all)) {
        DependencyUsage entry;
        for (const PackDependencyPtr& y : std::as_const(all)) {
            if (y->pack->provider != x->pack->provider)
                continue;
            for (const ModPlatform::Dependency& d : y->version.dependencies) {
                if (d.type != ModPlatform::DependencyType::Required)
                    continue;
                const bool byVersion = namedByVersion(d, y->pack->provider);
                const bool points = byVersion ? QVariant(d.version) == x->version.fileId : d.projectId == x->pack->projectId;
                if (points) {
                    entry.neededBy.append(y->pack->name);
                    entry.neededByVersions.append(idText(y->version.fileId));
                    // One match is enough: a pack that lists the same project twice is named once,
                    // and the two lists stay in step.
                    break;
                }
            }
        }
        entry.possiblyInstalled = maybeInstalled(x);
        // The key is the project id without its provider, so a later record with the same id
        // replaces the earlier entry.
        usage.insert(idText(x->pack->projectId), entry);
    }
    return usage;
}
