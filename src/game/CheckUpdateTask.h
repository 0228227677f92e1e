#pragma once

#include "tasks/Task.h"
#include "game/GetModDependenciesTask.h"
#include "game/ResourceDownloadTask.h"
#include "meta/Version.h"
#include "platforms/ModPlatform.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

class Resource;
class ResourceFolderModel;

// The base of the update checks: asks one platform for newer files of
// installed resources and collects the updates and their dependency records.
class CheckUpdateTask : public Task {
    Q_OBJECT
public:
    struct Update {
        QString name;
        QString oldHash;
        QString oldVersion;
        QString newVersion;
        std::optional<ModPlatform::IndexedVersionType> newVersionType;
        QString changelog;
        ModPlatform::ResourceProvider provider = ModPlatform::ResourceProvider::Modrinth;
        shared_qobject_ptr<ResourceDownloadTask> download;
        bool enabled = true;
    };

    CheckUpdateTask(QList<Resource*>& resources, std::vector<Version>& gameVersions, QList<ModPlatform::ModLoaderType> loadersList,
                    ResourceFolderModel* resourceModel, std::vector<ModPlatform::IndexedVersionType> releaseTypes);

    // Moves the updates out; the check's list is empty afterwards.
    std::vector<Update> getUpdates() { return std::move(updates); }
    // Also called takeUpdates where the update dialog gathers them.
    std::vector<Update> takeUpdates() { return getUpdates(); }
    QList<GetModDependenciesTask::PackDependencyPtr> getDependencies() const { return deps; }

signals:
    void checkFailed(Resource* resource, QString reason, QUrl recoverUrl);

protected slots:
    void executeTask() override = 0;

protected:
    // Ends a running check aborted: the job under way is aborted and no longer heard.
    bool abortWith(const Task::Ptr& job);
    // checkFailed without a recovery address.
    void reportCheckFailed(Resource* resource, const QString& reason) { emit checkFailed(resource, reason, QUrl()); }
    // "Unknown", or "Not installed" for a resource that is not installed, when the metadata has no version number.
    static QString oldVersionText(const Resource* resource);

    QList<Resource*>& resources;
    std::vector<Version>& gameVersions;
    QList<ModPlatform::ModLoaderType> loadersList;
    ResourceFolderModel* resourceModel;
    std::vector<Update> updates;
    QList<GetModDependenciesTask::PackDependencyPtr> deps;
    std::vector<ModPlatform::IndexedVersionType> releaseTypes;
};
