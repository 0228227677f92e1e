/*
 * Keeps the inputs of an update check and gives derived checks a common way to name the installed
 * version and to stop. The resource and game version lists are held by reference, so the caller's
 * lists must outlive the task.
 */
#include "game/CheckUpdateTask.h"

#include "content/Resource.h"
#include "platforms/Packwiz.h"

CheckUpdateTask::CheckUpdateTask(QList<Resource*>& resources, std::vector<Version>& gameVersions,
                                 QList<ModPlatform::ModLoaderType> loadersList, ResourceFolderModel* resourceModel,
                                 std::vector<ModPlatform::IndexedVersionType> releaseTypes)
    : Task(true),
      resources(resources),
      gameVersions(gameVersions),
      loadersList(std::move(loadersList)),
      resourceModel(resourceModel),
      releaseTypes(std::move(releaseTypes))
{}

QString CheckUpdateTask::oldVersionText(const Resource* resource)
{
    const auto& metadata = resource->metadata();
    if (metadata && !metadata->versionNumber.isEmpty())
        return metadata->versionNumber;
    return resource->status() == ResourceStatus::NOT_INSTALLED ? tr("Not installed") : tr("Unknown");
}

bool CheckUpdateTask::abortWith(const Task::Ptr& job)
{
    if (!isRunning())
        return false;
    if (job) {
        // Disconnected first, so the job's own abort report cannot reach this task and end it a
        // second time.
        disconnect(job.get(), nullptr, this, nullptr);
        job->abort();
    }
    emitAborted();
    return true;
}
