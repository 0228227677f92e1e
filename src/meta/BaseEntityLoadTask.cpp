/*
 * Loads one metadata entity, first from the local folder and then, if that is not enough, over the
 * network. executeTask() decides between finishing at once and calling download(), whose validator
 * parses the body into the entity before the job reports success. The entity can be destroyed
 * while a transfer runs, so the task reaches it through a shared handle and tests it again at each
 * stage. The entity's status and two digests carry the result from one load to the next.
 */
#include "meta/BaseEntityLoadTask.h"

#include "core/FileSystem.h"
#include "core/Hashing.h"
#include "core/Json.h"
#include "meta/BaseEntity.h"
#include "net/ChecksumValidator.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"
#include "net/NetJob.h"
#include "net/Request.h"
#include "net/Validator.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace Meta {

namespace {

QString metaFolder()
{
    return QDir::current().absoluteFilePath(QStringLiteral("meta"));
}

}  // namespace

// Parses the downloaded body into the entity; a body that does not parse
// fails the download, so the cache never keeps it.
class ParsingValidator : public Net::Validator {
public:
    // The parsed flag is shared with the task, which reads it once the job succeeds.
    ParsingValidator(BaseEntityLoadTask* task, std::shared_ptr<bool> parsed, Net::BodyLimit limit)
        : m_task(task), m_parsed(std::move(parsed)), m_limit(std::move(limit))
    {}

    // The whole body is parsed at its end, so it is held until then.
    std::optional<Net::BodyLimit> keepsBodyUpTo() const override { return m_limit; }

    // Empties the buffer at the start of a request, so bytes left from an earlier attempt cannot
    // precede the new body.
    void init(QNetworkRequest&) override { m_data.clear(); }
    void write(QByteArray& chunk) override { m_data.append(chunk); }
    void abort() override { m_data.clear(); }

    std::expected<void, QString> validate(QNetworkReply&) override
    {
        // Either may have gone during the transfer: the QPointer becomes null with the task, the
        // handle with the entity.
        BaseEntity* entity = m_task ? m_task->entity() : nullptr;
        if (!entity)
            return std::unexpected(QStringLiteral("The metadata this download was for is gone"));
        auto obj = parseJsonObject(m_data, entity->localFilename());
        if (!obj)
            return std::unexpected(obj.error());
        if (auto parsed = entity->parse(*obj); !parsed)
            return parsed;
        *m_parsed = true;
        return {};
    }

private:
    QPointer<BaseEntityLoadTask> m_task;
    std::shared_ptr<bool> m_parsed;
    Net::BodyLimit m_limit;
    QByteArray m_data;
};

// Copies the entity's handle rather than its address, so that the entity's destructor can clear
// the pointer for the task as well.
BaseEntityLoadTask::BaseEntityLoadTask(BaseEntity* entity, Net::Mode mode, bool force)
    : Task(true), m_entity(entity->m_handle), m_mode(mode), m_force(force)
{}

BaseEntityLoadTask::~BaseEntityLoadTask() = default;

bool BaseEntityLoadTask::canAbort() const
{
    return m_netJob && m_netJob->canAbort();
}

bool BaseEntityLoadTask::abort()
{
    if (!m_netJob)
        return Task::abort();
    // The task itself is aborted before its job; the job's handlers test isRunning() before they
    // emit a result of their own.
    Task::abort();
    return m_netJob->abort();
}

void BaseEntityLoadTask::detachEntity()
{
    // The handle is dropped before the abort, so handlers that run during it cannot reach an
    // entity that is being destroyed.
    m_entity.reset();
    if (m_netJob && m_netJob->isRunning())
        m_netJob->abort();
}

void BaseEntityLoadTask::executeTask()
{
    BaseEntity* entity = this->entity();
    if (!entity) {
        emitFailed(QStringLiteral("The metadata to load is gone"));
        return;
    }

    // A name that could leave the cache folder is refused before any file is
    // read, written or deleted.
    if (auto valid = entity->checkFilename(); !valid) {
        emitFailed(valid.error());
        return;
    }
    auto localPath = FS::safeCombinePath(metaFolder(), entity->localFilename());
    if (!localPath) {
        emitFailed(localPath.error());
        return;
    }

    // Stays false when there is no local file or no listed digest; the decision further down reads
    // it only when a digest is listed.
    bool digestMatches = false;
    if (QFileInfo::exists(*localPath)) {
        // Gathers the steps that can fail, so that a read error, a digest mismatch and a parse
        // error share the one cleanup below.
        auto localStage = [&]() -> std::expected<void, QString> {
            const bool alreadyLoaded = entity->m_loadStatus != BaseEntity::LoadStatus::NotLoaded;
            // Remains empty when the read is skipped. That happens only for a loaded entity, which
            // returns before the bytes would be parsed.
            QByteArray bytes;
            // A loaded entity that knows its digest is not read or hashed again.
            if (!alreadyLoaded || entity->m_currentSha256.isEmpty()) {
                setStatus(tr("Loading local file"));
                auto read = FS::read(*localPath);
                if (!read)
                    return std::unexpected(read.error());
                bytes = std::move(*read);
                entity->m_currentSha256 = Hashing::hash(bytes, Hashing::Algorithm::Sha256);
            }
            if (!entity->m_sha256.isEmpty()) {
                digestMatches = entity->m_currentSha256 == entity->m_sha256;
                // Online, a mismatch rejects the file. Offline it is tolerated, so an outdated
                // copy can still be parsed and used.
                if (m_mode == Net::Mode::Online && !digestMatches) {
                    return std::unexpected(QStringLiteral("Checksum mismatch, expected sha256: %1, got: %2")
                                               .arg(entity->m_sha256, entity->m_currentSha256));
                }
            }
            if (alreadyLoaded)
                return {};
            auto obj = parseJsonObject(bytes, *localPath);
            if (!obj)
                return std::unexpected(obj.error());
            if (auto parsed = entity->parse(*obj); !parsed)
                return parsed;
            entity->m_loadStatus = BaseEntity::LoadStatus::Local;
            return {};
        };
        if (auto result = localStage(); !result) {
            qCritical().noquote() << QStringLiteral("Unable to parse file %1: %2").arg(*localPath, result.error());
            // Applies to an entity loaded earlier too: if its listed digest has changed since, an
            // online load deletes the old file and resets the status, which leads to a download.
            FS::deletePath(*localPath);
            entity->m_loadStatus = BaseEntity::LoadStatus::NotLoaded;
        }
    }

    // Only data that were actually loaded count as success; a matching file
    // that failed to parse is gone now and has to be downloaded.
    const bool loaded = entity->m_loadStatus != BaseEntity::LoadStatus::NotLoaded;
    // Offline, loaded data are enough even with force. Otherwise a listed digest must match, and
    // without one the data must already be Remote: a file just read as Local, with no digest
    // listed, still goes to the server. When nothing is loaded, done stays false in either mode.
    bool done = false;
    if (loaded && m_mode == Net::Mode::Offline)
        done = true;
    else if (loaded && !entity->m_sha256.isEmpty())
        done = digestMatches && !m_force;
    else if (loaded)
        done = entity->m_loadStatus == BaseEntity::LoadStatus::Remote && !m_force;
    if (done) {
        emitSucceeded();
        return;
    }
    download();
}

void BaseEntityLoadTask::download()
{
    BaseEntity* entity = this->entity();
    if (!entity) {
        emitFailed(QStringLiteral("The metadata to load is gone"));
        return;
    }
    // A download that could not be saved is not even started: the reason
    // is the folder, not the network.
    if (const QString folder = entity->unwritableCacheFolder(); !folder.isEmpty()) {
        emitFailed(tr("The metadata folder %1 is not writable.").arg(folder));
        return;
    }
    const QString relative = entity->localFilename();
    m_netJob = makeShared<NetJob>(tr("Download of meta file %1").arg(relative), Net::Environment::get()->network());

    MetaEntryPtr entry;
    if (auto* cache = Net::Environment::get()->metacache()) {
        entry = cache->resolveEntry(QStringLiteral("meta"), relative);
    } else {
        // Without the program's download cache the file still goes to the
        // metadata folder, just without cache headers being remembered.
        entry = std::make_shared<MetaEntry>();
        entry->baseId = QStringLiteral("meta");
        entry->basePath = metaFolder();
        entry->relativePath = relative;
    }
    // Forgetting the etag and change time leaves nothing to make the request conditional on, so a
    // forced load asks for the whole body.
    if (m_force) {
        entry->etag.clear();
        entry->remoteChangedTimestamp.clear();
    }
    entry->setStale(true);

    auto request = Net::Request::makeCached(entity->url(), entry, Net::Request::ApiHeaders);
    // Without a listed digest no checksum validator is added; the parsing validator is added in
    // both cases.
    if (!entity->m_sha256.isEmpty())
        request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha256, entity->m_sha256));
    // A fresh flag for this download. It stays false when no body was parsed, which is how the
    // success handler recognizes a "not modified" answer.
    m_parsedRemote = std::make_shared<bool>(false);
    const Net::BodyLimit limit{ entity->bodyKind(), tr("The metadata file %1").arg(relative) };
    request->addValidator(new ParsingValidator(this, m_parsedRemote, limit));
    m_netJob->addNetAction(request);
    m_netJob->setAskRetry(false);

    NetJob* job = m_netJob.get();
    // This task may already have ended through abort() when the job reports, so the handlers emit
    // only while it is running. Passing this as the context drops the connections when the task is
    // destroyed.
    connect(job, &Task::failed, this, [this](QString reason) {
        if (isRunning())
            emitFailed(reason);
    });
    connect(job, &Task::aborted, this, [this] {
        if (isRunning())
            emitAborted();
    });
    connect(job, &Task::progress, this, &Task::setProgress);
    connect(job, &Task::stepProgress, this, &BaseEntityLoadTask::propagateStepProgress);
    connect(job, &Task::status, this, &Task::setStatus);
    connect(job, &Task::details, this, &Task::setDetails);
    connect(job, &Task::succeeded, this, [this] {
        if (!isRunning())
            return;
        BaseEntity* entity = this->entity();
        if (!entity) {
            emitFailed(QStringLiteral("The metadata this download was for is gone"));
            return;
        }
        // A transfer that brought no body (the server said "not modified")
        // only confirms data the entity already holds.
        if (!*m_parsedRemote && entity->m_loadStatus == BaseEntity::LoadStatus::NotLoaded) {
            emitFailed(QStringLiteral("The server sent no data for %1 and there is no local copy")
                           .arg(entity->localFilename()));
            return;
        }
        // A "not modified" answer also raises Local data to Remote, since the server has confirmed
        // them.
        entity->m_loadStatus = BaseEntity::LoadStatus::Remote;
        // With no listed digest this leaves the current one empty, so a later executeTask() reads
        // and hashes the local file again.
        entity->m_currentSha256 = entity->m_sha256;
        emitSucceeded();
    });
    // Started last, so that no signal of the job can come before its handler is connected.
    m_netJob->start();
}

}  // namespace Meta
