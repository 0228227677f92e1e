/*
 * Finds the online record of local files by their hash and writes it to an index folder.
 * executeTask() first settles resources that need no lookup, then asks the provider which version
 * each hash belongs to. The answers fill versionsByHash, projectStep() asks for the projects of
 * those versions, and updateMetadata() writes a record per project and reads it back onto the
 * resource. resourcesByHash is the set still waiting: reporting a resource normally takes it out,
 * and finalize() fails what is left. The hashes must be in that map before the task starts, since
 * executeTask() doesn't run hashingTask.
 */
#include "content/EnsureMetadataTask.h"

#include "content/LocalResourceUpdateTask.h"
#include "content/Resource.h"
#include "content/ConcurrentTasksSetting.h"
#include "core/Json.h"
#include "net/NetJob.h"
#include "tasks/ConcurrentTask.h"
#include "platforms/FlameAPI.h"
#include "platforms/FlamePackIndex.h"
#include "platforms/ModrinthAPI.h"
#include "platforms/ModrinthPackIndex.h"
#include "platforms/Packwiz.h"
#include "platforms/RecordIndex.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const ModrinthAPI& modrinthApi()
{
    return static_cast<const ModrinthAPI&>(ResourceAPI::forProvider(ModPlatform::ResourceProvider::Modrinth));
}

const FlameAPI& flameApi()
{
    return static_cast<const FlameAPI&>(ResourceAPI::forProvider(ModPlatform::ResourceProvider::CurseForge));
}

}  // namespace

// Takes hashes the caller already has, so no hashing task is set up. Keys must be in the form the
// provider is asked with; for CurseForge that is the fingerprint as a decimal number that fits 32
// bits.
EnsureMetadataTask::EnsureMetadataTask(QHash<QString, Resource*> resources, QDir dir, ModPlatform::ResourceProvider prov)
    : Task(true), resourcesByHash(std::move(resources)), indexDir(std::move(dir)), provider(prov)
{
    setAbortable(true);
}

EnsureMetadataTask::EnsureMetadataTask(Resource* resource, QDir dir, ModPlatform::ResourceProvider prov)
    : Task(true), indexDir(std::move(dir)), provider(prov)
{
    setAbortable(true);
    if (auto hasher = createHasherFor(resource))
        hashingTask = hasher;
}

// Bundles one hasher per usable resource into a single concurrent task. Resources that
// createHasherFor() turns down are left out without a metadataFailed signal, and the bundle exists
// even if it ends up empty.
EnsureMetadataTask::EnsureMetadataTask(QList<Resource*>& resources, QDir dir, ModPlatform::ResourceProvider prov)
    : Task(true), indexDir(std::move(dir)), provider(prov)
{
    setAbortable(true);
    auto hashing = shared_qobject_ptr<ConcurrentTask>(new ConcurrentTask(QStringLiteral("MakeHashesTask"), concurrentTasksSetting()));
    for (Resource* resource : resources) {
        if (auto hasher = createHasherFor(resource))
            hashing->addTask(hasher);
    }
    hashingTask = hashing;
}

EnsureMetadataTask::~EnsureMetadataTask() = default;

// Returns null for a null or invalid resource and for a folder, which has no single file to hash.
// The lambdas keep the raw resource pointer, so the resource must stay alive as long as the hasher
// can still report.
Hashing::Hasher::Ptr EnsureMetadataTask::createHasherFor(Resource* resource)
{
    if (!resource || !resource->valid() || resource->type() == ResourceLayout::FOLDER)
        return {};
    auto hasher = Hashing::createHasher(resource->fileinfo().absoluteFilePath(), provider);
    if (!hasher)
        return {};
    connect(hasher.get(), &Hashing::Hasher::resultsReady, this, [this, resource](const QString& hash) {
        // Two files with the same content: the later one is looked up, the
        // earlier one is told now that it will not be.
        Resource* earlier = resourcesByHash.value(hash);
        resourcesByHash.insert(hash, resource);
        // The same resource hashed twice is no duplicate and isn't reported. Nothing is taken out
        // of the map, because the entry under this hash now belongs to the later resource.
        if (earlier && earlier != resource)
            reportFailed(earlier, QString(), true);
    });
    connect(hasher.get(), &Task::failed, this, [this, resource] { reportFailed(resource, QString(), true); });
    return hasher;
}

// With a key the entry is dropped directly. Without one the map is searched by value, which takes
// linear time and removes the first entry that holds the resource.
void EnsureMetadataTask::removePending(Resource* resource, const QString& key)
{
    if (!key.isEmpty()) {
        resourcesByHash.remove(key);
        return;
    }
    for (auto it = resourcesByHash.begin(); it != resourcesByHash.end(); ++it) {
        if (it.value() == resource) {
            resourcesByHash.erase(it);
            return;
        }
    }
}

// The signal goes out before the entry is removed, so slots that run directly still find the
// resource pending. A null resource emits nothing, yet its key is dropped so that finalize()
// doesn't meet it again.
void EnsureMetadataTask::reportReady(Resource* resource, const QString& key, bool keepPending)
{
    if (!resource) {
        qCritical() << "Tried to mark a null resource as ready.";
        if (!key.isEmpty())
            resourcesByHash.remove(key);
        return;
    }
    qDebug().noquote() << QStringLiteral("Generated metadata for %1").arg(resource->name());
    emit metadataReady(resource);
    if (!keepPending)
        removePending(resource, key);
}

// Works like reportReady(). keepPending is set by callers whose resource has no entry of its own
// in the map, and by finalize(), which clears the map in one go.
void EnsureMetadataTask::reportFailed(Resource* resource, const QString& key, bool keepPending)
{
    if (!resource) {
        qCritical() << "Tried to mark a null resource as failed.";
        if (!key.isEmpty())
            resourcesByHash.remove(key);
        return;
    }
    qDebug().noquote() << QStringLiteral("Failed to generate metadata for %1").arg(resource->name());
    emit metadataFailed(resource);
    if (!keepPending)
        removePending(resource, key);
}

void EnsureMetadataTask::executeTask()
{
    setStatus(tr("Checking if resources have metadata..."));
    const auto pending = resourcesByHash;  // each entry examined once, whatever the checks remove
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        Resource* resource = it.value();
        if (!resource->valid()) {
            qDebug() << "Resource" << resource->name() << "is invalid!";
            reportFailed(resource);
        } else if (resource->status() != ResourceStatus::NO_METADATA && resource->metadata() &&
                   resource->metadata()->provider == provider) {
            // Metadata from another provider doesn't count: such a resource stays pending and is
            // looked up here.
            qDebug() << "Resource" << resource->name() << "already has metadata!";
            reportReady(resource);
        } else if (resource->type() == ResourceLayout::FOLDER) {
            // A folder can't be looked up by file hash. Reporting it ready takes it out of the
            // map; otherwise finalize() would report it failed.
            reportReady(resource);
        }
    }

    // A filled note gives the reason an earlier lookup could not reach the provider. No request is
    // sent then: the reason is taken over, and finalize() fails all waiting resources at once.
    if (m_reachNote && !m_reachNote->isEmpty()) {
        m_serviceFailure = *m_reachNote;
        finalize();
        return;
    }
    Task::Ptr versions =
        provider == ModPlatform::ResourceProvider::CurseForge ? flameVersionsRequest() : modrinthVersionsRequest();
    // Its items' failures are told by whoever reads them, with the cause: a
    // question per failed lookup would ask once for every search.
    if (auto* job = qobject_cast<NetJob*>(versions.get()))
        job->setAskRetry(false);
    // The lambda holds a plain pointer: a shared one stored in the job's own connection would keep
    // the job from being freed. The job is the sender, so it exists while the slot runs.
    connect(versions.get(), &Task::failed, this,
            [this, lookup = versions.get()](const QString& reason) { noteLookupFailure(*lookup, reason); });
    // Bound to finished, not succeeded, so a failed lookup also moves on: projectStep() then finds
    // no versions and finalizes. The reply handler is bound to succeeded and must have filled
    // versionsByHash by then.
    connect(versions.get(), &Task::finished, this, &EnsureMetadataTask::projectStep);

    const QString name = ModPlatform::providerName(provider);
    if (resourcesByHash.size() > 1)
        setStatus(tr("Requesting metadata information from %1...").arg(name));
    else if (resourcesByHash.size() == 1)
        setStatus(tr("Requesting metadata information from %1 for '%2'...").arg(name, resourcesByHash.cbegin().value()->name()));

    // Set before start(): if the job ends at once, projectStep() puts the next job into
    // currentTask, and a later assignment here would overwrite it.
    currentTask = versions;
    versions->start();
}

// Returns false when nothing is running. The flag is set first because the later steps and
// updateMetadata() test it before they go on.
bool EnsureMetadataTask::abort()
{
    if (!isRunning())
        return false;
    // Nothing more is sent or written: the chain of jobs stops here.
    m_aborted = true;
    if (currentTask) {
        // Cut before the job is aborted, so its failed or finished signal can't start the next
        // step or report an end besides emitAborted().
        disconnect(currentTask.get(), nullptr, this, nullptr);
        currentTask->abort();
    }
    emitAborted();
    return true;
}

Task::Ptr EnsureMetadataTask::modrinthVersionsRequest()
{
    const QString algorithm = ModPlatform::providerHashAlgorithms(ModPlatform::ResourceProvider::Modrinth).constFirst();
    auto [job, reply] = ModrinthAPI::currentVersions(resourcesByHash.keys(), algorithm);
    connect(job.get(), &Task::succeeded, this, [this, reply = reply] { handleModrinthVersions(*reply); });
    return job;
}

// The reply is an object keyed by hash. Versions that can be read go into versionsByHash; a hash
// that is absent or unreadable fails its resource at once.
void EnsureMetadataTask::handleModrinthVersions(const QByteArray& reply)
{
    auto object = parseJsonObject(reply, QStringLiteral("Document"));
    if (!object) {
        // Read like a failed request: nothing is found, and the pending items
        // are reported failed at the end.
        qWarning().noquote() << "Error while parsing JSON response from Modrinth::CurrentVersions:" << object.error();
        qWarning().noquote() << reply;
        return;
    }
    // A copy of the keys, since reportFailed() removes entries during the loop.
    const QStringList hashes = resourcesByHash.keys();
    for (const QString& hash : hashes) {
        Resource* resource = resourcesByHash.value(hash);
        if (!resource)
            continue;
        setStatus(tr("Parsing API response from Modrinth for '%1'...").arg(resource->name()));
        qDebug() << "Getting version for" << resource->name() << "from Modrinth";
        auto entry = requireKey<QJsonObject>(*object, hash);
        auto version = entry ? Modrinth::readIndexedVersion(*entry, QStringLiteral("sha512"), QString())
                             : std::expected<ModPlatform::IndexedVersion, QString>(std::unexpected(entry.error()));
        if (version) {
            versionsByHash.insert(hash, *version);
            continue;
        }
        qDebug().noquote() << version.error();
        qDebug().noquote() << QJsonDocument(*object).toJson(QJsonDocument::Compact);
        reportFailed(resource);
    }
}

Task::Ptr EnsureMetadataTask::flameVersionsRequest()
{
    QList<quint32> fingerprints;
    for (const QString& key : resourcesByHash.keys()) {
        bool ok = false;
        const qulonglong value = key.toULongLong(&ok);
        // A key that isn't a number or exceeds 32 bits is sent as 0: "4294967295" keeps its value,
        // "4294967296" and "abc" become 0.
        fingerprints.append(ok && value <= 0xFFFFFFFFull ? quint32(value) : 0u);
    }
    auto [job, reply] = flameApi().matchFingerprints(fingerprints);
    connect(job.get(), &Task::succeeded, this, [this, reply = reply] { handleFlameVersions(*reply); });
    return job;
}

// Unlike the Modrinth handler, this one fails no resource itself. A resource without a readable
// match gets no entry in versionsByHash and stays pending until finalize().
void EnsureMetadataTask::handleFlameVersions(const QByteArray& reply)
{
    auto object = parseJsonObject(reply, QStringLiteral("Document"));
    if (!object) {
        qWarning().noquote() << "Error while parsing JSON response from Flame::CurrentVersions:" << object.error();
        qWarning().noquote() << reply;
        return;
    }
    auto data = requireKey<QJsonObject>(*object, QStringLiteral("data"));
    auto matches = data ? requireKey<QJsonArray>(*data, QStringLiteral("exactMatches"))
                        : std::expected<QJsonArray, QString>(std::unexpected(data.error()));
    if (!matches) {
        qDebug().noquote() << matches.error();
        qDebug().noquote() << QJsonDocument(*object).toJson(QJsonDocument::Compact);
        return;
    }
    if (matches->isEmpty()) {
        qWarning() << "No matches found for fingerprint search!";
        return;
    }
    for (const QJsonValue& element : std::as_const(*matches)) {
        const QJsonObject match = element.toObject();
        const QJsonObject file = match.value(QLatin1String("file")).toObject();
        if (match.isEmpty() || file.isEmpty()) {
            qWarning() << "Fingerprint match is empty!";
            return;
        }
        // Turned back into decimal text to find the map key: 123 looks up "123", so a key with
        // leading zeros would not match.
        const QString fingerprint = QString::number(file.value(QLatin1String("fileFingerprint")).toInteger());
        Resource* resource = resourcesByHash.value(fingerprint);
        if (!resource) {
            qWarning() << "Invalid fingerprint from the API response.";
            continue;
        }
        setStatus(tr("Parsing API response from CurseForge for '%1'...").arg(resource->name()));
        auto version = Flame::readIndexedVersion(file);
        if (!version) {
            qDebug().noquote() << version.error();
            qDebug().noquote() << QJsonDocument(*object).toJson(QJsonDocument::Compact);
            continue;
        }
        versionsByHash.insert(fingerprint, *version);
    }
}

// Keeps the reason without ending the task. A known cause for not reaching the provider also goes
// into the note, where the first one stays and makes executeTask() skip the request for any task
// given the same note. Other failures stay with this task.
void EnsureMetadataTask::noteLookupFailure(const Task& lookup, const QString& reason)
{
    const QString name = ModPlatform::providerName(provider);
    const auto* job = qobject_cast<const NetJob*>(&lookup);
    const QString cause = job ? job->unreachableCause() : QString();
    if (cause.isEmpty()) {
        m_serviceFailure = tr("%1 could not be asked: %2").arg(name, reason);
        return;
    }
    m_serviceFailure = tr("%1 could not be reached: %2").arg(name, cause);
    if (m_reachNote && m_reachNote->isEmpty())
        *m_reachNote = m_serviceFailure;
}

void EnsureMetadataTask::projectStep()
{
    if (m_aborted)
        return;
    Task::Ptr projects =
        provider == ModPlatform::ResourceProvider::CurseForge ? flameProjectsRequest() : modrinthProjectsRequest();
    if (!projects) {
        finalize();
        return;
    }
    connect(projects.get(), &Task::finished, this, &EnsureMetadataTask::endStep);
    connect(projects.get(), &Task::failed, this, &EnsureMetadataTask::emitFailed);
    currentTask = projects;
    projects->start();
}

void EnsureMetadataTask::endStep()
{
    if (m_aborted)
        return;
    finalize();
    currentTask.reset();
}

// Fails whatever is still in the map, then ends the task as succeeded even so: the outcome of each
// resource is told by its signal, not by the task's result. The loop runs over a copy, so slots
// may change the map.
void EnsureMetadataTask::finalize()
{
    const auto pending = resourcesByHash;
    for (auto it = pending.cbegin(); it != pending.cend(); ++it)
        reportFailed(it.value(), it.key(), true);
    resourcesByHash.clear();
    emitSucceeded();
}

// Expects exactly one entry in hashById, since it reads the first key without a check; the callers
// test the size.
Task::Ptr EnsureMetadataTask::singleProjectRequest(const QHash<QString, QString>& hashById)
{
    auto [job, pack] = ResourceAPI::forProvider(provider).getProjectInfo(hashById.cbegin().key(), false, true);
    connect(job.get(), &Task::succeeded, this, [this, pack = pack, hashById] { handleSingleProject(*pack, hashById); });
    return job;
}

void EnsureMetadataTask::handleSingleProject(const ModPlatform::IndexedPack& received, const QHash<QString, QString>& hashById)
{
    const QString id = received.projectId.toString();
    Resource* resource = hashById.contains(id) ? resourcesByHash.value(hashById.value(id)) : nullptr;
    if (!resource) {
        qWarning() << "Invalid project id from the API response.";
        return;
    }
    if (provider == ModPlatform::ResourceProvider::CurseForge)
        setStatus(tr("Parsing API response from CurseForge for '%1'...").arg(resource->name()));
    else
        setStatus(tr("Parsing API response from Modrinth for '%1'...").arg(resource->name()));
    ModPlatform::IndexedPack pack = received;
    // operator[] hands out the stored version so that updateMetadata() can change it in place. The
    // hash was taken from versionsByHash, so no new entry is made.
    updateMetadata(pack, versionsByHash[hashById.value(id)], resource);
}

// Turns the found versions round into a map from project id to file hash, which leads from a
// project in the reply back to a resource. A single id goes through the single-project call, and
// with no ids the null result tells projectStep() to finalize.
Task::Ptr EnsureMetadataTask::modrinthProjectsRequest()
{
    QHash<QString, QString> hashById;
    for (auto it = versionsByHash.cbegin(); it != versionsByHash.cend(); ++it)
        hashById.insert(it.value().projectId.toString(), it.key());
    if (hashById.isEmpty()) {
        qWarning() << "No addonId found!";
        return {};
    }
    if (hashById.size() == 1)
        return singleProjectRequest(hashById);
    auto [job, reply] = modrinthApi().getProjects(hashById.keys());
    connect(job.get(), &Task::succeeded, this, [this, reply = reply, hashById] { handleModrinthProjects(*reply, hashById); });
    return job;
}

// Each array element stands alone: a bad one is logged and skipped, and its resource stays
// pending. An unreadable document leaves all of them pending.
void EnsureMetadataTask::handleModrinthProjects(const QByteArray& reply, const QHash<QString, QString>& hashById)
{
    auto document = parseJsonDocument(reply, QStringLiteral("Document"));
    auto array = document ? requireDocumentArray(*document, QStringLiteral("Document"))
                          : std::expected<QJsonArray, QString>(std::unexpected(document.error()));
    if (!array) {
        qWarning().noquote() << "Error while parsing JSON response from Modrinth projects task:" << array.error();
        qWarning().noquote() << reply;
        return;
    }
    for (const QJsonValue& element : std::as_const(*array)) {
        ModPlatform::IndexedPack pack;
        QString error;
        Resource* resource = nullptr;
        if (auto object = requireObject(element, QStringLiteral("Value")); !object) {
            error = object.error();
        } else if (auto read = Modrinth::readIndexedPack(pack, *object); !read) {
            error = read.error();
        } else {
            const QString id = pack.projectId.toString();
            resource = hashById.contains(id) ? resourcesByHash.value(hashById.value(id)) : nullptr;
            if (!resource)
                error = QStringLiteral("Invalid project id from the API response.");
        }
        if (!resource) {
            qWarning().noquote() << error;
            qWarning().noquote() << QJsonDocument(*array).toJson(QJsonDocument::Compact);
            continue;
        }
        setStatus(tr("Parsing API response from Modrinth for '%1'...").arg(resource->name()));
        updateMetadata(pack, versionsByHash[hashById.value(pack.projectId.toString())], resource);
    }
}

// Starts from the waiting resources rather than from the versions, so a resource settled in the
// meantime isn't asked for. Versions without a project id are left out.
Task::Ptr EnsureMetadataTask::flameProjectsRequest()
{
    QHash<QString, QString> hashById;
    for (auto it = resourcesByHash.cbegin(); it != resourcesByHash.cend(); ++it) {
        const auto version = versionsByHash.constFind(it.key());
        if (version == versionsByHash.cend())
            continue;
        const QString id = version->projectId.toString();
        if (!id.isEmpty())
            hashById.insert(id, it.key());
    }
    if (hashById.isEmpty()) {
        qWarning() << "No addonId found!";
        return {};
    }
    if (hashById.size() == 1)
        return singleProjectRequest(hashById);
    auto [job, reply] = flameApi().getProjects(hashById.keys());
    connect(job.get(), &Task::succeeded, this, [this, reply = reply, hashById] { handleFlameProjects(*reply, hashById); });
    return job;
}

void EnsureMetadataTask::handleFlameProjects(const QByteArray& reply, const QHash<QString, QString>& hashById)
{
    auto object = parseJsonObject(reply, QStringLiteral("Document"));
    auto data = object ? requireKey<QJsonArray>(*object, QStringLiteral("data"))
                       : std::expected<QJsonArray, QString>(std::unexpected(object.error()));
    if (!data) {
        qWarning().noquote() << "Error while parsing JSON response from Flame projects task:" << data.error();
        qWarning().noquote() << reply;
        return;
    }
    for (const QJsonValue& element : std::as_const(*data)) {
        auto entry = requireObject(element, QStringLiteral("Value"));
        auto id = entry ? requireKey<int>(*entry, QStringLiteral("id")) : std::expected<int, QString>(std::unexpected(entry.error()));
        if (!id) {
            qDebug().noquote() << id.error();
            qDebug().noquote() << QJsonDocument(*data).toJson(QJsonDocument::Compact);
            continue;
        }
        const QString idText = QString::number(*id);
        if (!hashById.contains(idText))
            continue;
        const QString hash = hashById.value(idText);
        Resource* resource = resourcesByHash.value(hash);
        if (!resource)
            continue;
        setStatus(tr("Parsing API response from CurseForge for '%1'...").arg(resource->name()));
        ModPlatform::IndexedPack pack;
        // The id was read before the rest, so a project that can't be parsed still leads to its
        // resource, which is failed here.
        if (auto read = Flame::readIndexedPack(pack, *entry); !read) {
            qDebug().noquote() << read.error();
            qDebug().noquote() << QJsonDocument(*data).toJson(QJsonDocument::Compact);
            reportFailed(resource);
            continue;
        }
        updateMetadata(pack, versionsByHash[hash], resource);
    }
}

// Starts writing the record; the result arrives in updateMetadataCallback(). ver is the entry in
// versionsByHash and is changed in place.
void EnsureMetadataTask::updateMetadata(ModPlatform::IndexedPack& pack, ModPlatform::IndexedVersion& ver, Resource* resource)
{
    if (m_aborted)
        return;
    QString fileName = resource->fileinfo().fileName();
    // The suffix has 9 characters, so "a.jar.disabled" is recorded as "a.jar", and the recorded
    // name doesn't depend on whether the suffix is present.
    if (fileName.endsWith(QLatin1String(".disabled")))
        fileName.chop(9);
    ver.fileName = fileName;

    // The writer takes the records over; the read-back keeps its own copy of the project.
    ModPlatform::IndexedPack kept = pack;
    if (!m_records)
        m_records = std::make_shared<Packwiz::V1::RecordIndex>(indexDir);
    auto* update = new LocalResourceUpdateTask(indexDir, pack, ver, lockUpdates);
    update->setRecordIndex(m_records);
    Task::Ptr writer(update);
    // The callback judges by what it can read back, so it is bound to finished and not to
    // succeeded. The lambda is mutable because the callback takes its copy by non-const reference.
    connect(writer.get(), &Task::finished, this, [this, kept, resource]() mutable { updateMetadataCallback(kept, resource); });
    // The map holds a reference to the writer, which must outlive this function if it hasn't
    // finished when start() returns.
    updateTasks.insert(QString::fromLatin1(ModPlatform::providerId(kept.provider)) + kept.projectId.toString(), writer);
    writer->start();
}

// Success is judged by the record on disk: only one with a slug and a project id is set on the
// resource. The resource is reported without a key, so its pending entry is found by value.
void EnsureMetadataTask::updateMetadataCallback(ModPlatform::IndexedPack& pack, Resource* resource)
{
    Packwiz::V1::Mod record = Packwiz::V1::readModMetadata(indexDir, pack.slug);
    if (!record.slug.isEmpty() && !record.projectId.isNull()) {
        resource->setMetadata(std::make_shared<Packwiz::V1::Mod>(std::move(record)));
        reportReady(resource);
        return;
    }
    qCritical() << "Failed to generate metadata at last step!";
    reportFailed(resource);
}
