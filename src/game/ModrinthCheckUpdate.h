#pragma once

#include "game/CheckUpdateTask.h"

#include <QByteArray>
#include <QHash>

// The Modrinth update check: matches installed files by their sha512 hash,
// pinned to the game version 1.21.11 with Fabric.
class ModrinthCheckUpdate : public CheckUpdateTask {
    Q_OBJECT
public:
    ModrinthCheckUpdate(QList<Resource*>& resources, std::vector<Version>& gameVersions,
                        QList<ModPlatform::ModLoaderType> loadersList, ResourceFolderModel* resourceModel,
                        std::vector<ModPlatform::IndexedVersionType> releaseTypes);

public slots:
    bool abort() override;

protected slots:
    void executeTask() override;
    void getUpdateModsForLoader(std::optional<ModPlatform::ModLoaderTypes> loader = {}, bool forceModLoaderCheck = false);
    void checkVersionsResponse(QByteArray* response, std::optional<ModPlatform::ModLoaderTypes> loader);
    void checkNextLoader();

private:
    void reportPending(const QString& reason);

    Task::Ptr job;
    QHash<QString, Resource*> mappings;
    QString hashType;
    int loaderIndex = 0;
    // Why the last query left resources open (a failed request); empty when it answered.
    QString m_queryFailure;
};
