#pragma once

#include "core/Hashing.h"
#include "tasks/Task.h"
#include "platforms/ModPlatform.h"

#include <QDir>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class Resource;
namespace Packwiz::V1 {
class RecordIndex;
}

// Gives content files without a metadata file one: hashes each file, asks one
// platform which version has that file and which project the version belongs
// to, writes the metadata file and binds it to the item.
class EnsureMetadataTask : public Task {
    Q_OBJECT
public:
    EnsureMetadataTask(QHash<QString, Resource*> resourcesByHash, QDir indexDir, ModPlatform::ResourceProvider provider);
    EnsureMetadataTask(Resource* resource, QDir indexDir, ModPlatform::ResourceProvider provider);
    EnsureMetadataTask(QList<Resource*>& resources, QDir indexDir, ModPlatform::ResourceProvider provider);
    ~EnsureMetadataTask() override;

    // Must have ended before this task starts; may be null.
    Task::Ptr getHashingTask() const { return hashingTask; }
    void setLockUpdates(bool lock) { lockUpdates = lock; }
    // Shared by the searches that ask one service: once one of them found it
    // unreachable (the note holds why), the others ask nothing and fail their
    // items at once.
    void shareReachNote(std::shared_ptr<QString> note) { m_reachNote = std::move(note); }
    // Why the service could not be asked, as one line ("CurseForge could not
    // be reached: connection refused"); empty when it answered.
    const QString& serviceFailure() const { return m_serviceFailure; }
    ModPlatform::ResourceProvider askedProvider() const { return provider; }

signals:
    void metadataReady(Resource* resource);
    void metadataFailed(Resource* resource);

public slots:
    bool abort() override;
    void executeTask() override;
    void updateMetadata(ModPlatform::IndexedPack& pack, ModPlatform::IndexedVersion& ver, Resource* resource);
    void updateMetadataCallback(ModPlatform::IndexedPack& pack, Resource* resource);

private:
    Hashing::Hasher::Ptr createHasherFor(Resource* resource);
    void reportReady(Resource* resource, const QString& key = {}, bool keepPending = false);
    void reportFailed(Resource* resource, const QString& key = {}, bool keepPending = false);
    void removePending(Resource* resource, const QString& key);

    Task::Ptr modrinthVersionsRequest();
    Task::Ptr flameVersionsRequest();
    Task::Ptr modrinthProjectsRequest();
    Task::Ptr flameProjectsRequest();
    Task::Ptr singleProjectRequest(const QHash<QString, QString>& hashById);
    void projectStep();
    void noteLookupFailure(const Task& lookup, const QString& reason);
    void endStep();
    void finalize();
    void handleSingleProject(const ModPlatform::IndexedPack& pack, const QHash<QString, QString>& hashById);
    void handleModrinthVersions(const QByteArray& reply);
    void handleFlameVersions(const QByteArray& reply);
    void handleModrinthProjects(const QByteArray& reply, const QHash<QString, QString>& hashById);
    void handleFlameProjects(const QByteArray& reply, const QHash<QString, QString>& hashById);

    QHash<QString, Resource*> resourcesByHash;
    QDir indexDir;
    ModPlatform::ResourceProvider provider;
    QHash<QString, ModPlatform::IndexedVersion> versionsByHash;
    Task::Ptr hashingTask;
    Task::Ptr currentTask;
    QHash<QString, Task::Ptr> updateTasks;
    // The index folder's records, read once for all the writers of this task.
    std::shared_ptr<Packwiz::V1::RecordIndex> m_records;
    std::shared_ptr<QString> m_reachNote;
    QString m_serviceFailure;
    bool lockUpdates = false;
    bool m_aborted = false;
};
