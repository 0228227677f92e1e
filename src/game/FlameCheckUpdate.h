#pragma once

#include "game/CheckUpdateTask.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

class ConcurrentTask;

// The CurseForge update check: fetches each project's file list (every page)
// and picks the newest file for 1.21.11 with Fabric.
class FlameCheckUpdate : public CheckUpdateTask {
    Q_OBJECT
public:
    FlameCheckUpdate(QList<Resource*>& resources, std::vector<Version>& gameVersions, QList<ModPlatform::ModLoaderType> loadersList,
                     ResourceFolderModel* resourceModel, std::vector<ModPlatform::IndexedVersionType> releaseTypes);

public slots:
    bool abort() override;

protected slots:
    void executeTask() override;
    void getLatestVersionCallback(Resource* resource, const QJsonArray& files);
    void collectBlockedMods();

private:
    void reportBlocked(Resource* resource, const ModPlatform::IndexedPack& pack);

    Task::Ptr job;
    // The version lookups, joined by the change logs of the updates they find.
    shared_qobject_ptr<ConcurrentTask> m_lookups;
    QHash<Resource*, QString> blocked;
    // Resources that got a record or a report, so the end can tell the rest why.
    QSet<Resource*> m_settled;
    QHash<Resource*, QString> m_failures;
    // Why CurseForge could not be reached, once a lookup found it so.
    QString m_unreachable;
};
