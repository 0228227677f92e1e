/*
 * Declares the install task whose private slots hand over from one stage to the next, with the
 * state for the whole run kept in members.
 */
#pragma once

#include "instances/InstanceTask.h"
#include "modpacks/BlockedMod.h"
#include "modpacks/ftb/FTBPackManifest.h"

#include <QList>
#include <QString>

#include <memory>

class MinecraftInstance;
class NetJob;
class QWidget;

namespace Flame {
class FileResolvingTask;
}

namespace FTB {

// Turns one version of an FTB pack into an instance: manifest, CurseForge
// resolution, blocked files fetched by hand, component list, file downloads.
class PackInstallTask : public InstanceTask {
    Q_OBJECT
public:
    PackInstallTask(Modpack pack, QString version, QWidget* parent);
    ~PackInstallTask() override;

    bool abort() override;

protected:
    void executeTask() override;

private slots:
    void onManifestDownloadSucceeded(QByteArray* responsePtr);
    void onResolveModsSucceeded();
    void onCreateInstanceSucceeded();
    void onModDownloadSucceeded();

    void onManifestDownloadFailed(QString reason);
    void onResolveModsFailed(QString reason);
    void onModDownloadFailed(QString reason);

private:
    void resolveMods();
    void createInstance();
    void buildInstance();
    void downloadFiles();
    // False means the failure has already been emitted.
    bool copyBlockedMods();
    QString gameFolder() const;

    std::shared_ptr<NetJob> m_netJob;
    std::shared_ptr<Flame::FileResolvingTask> m_modIdResolver;
    // One entry per element of m_version.files, in the same order: a CurseForge file id, or -1 for
    // no lookup.
    QList<int> m_fileIds;
    Modpack m_pack;
    QString m_versionName;
    Version m_version;
    // Holds the files left without an address, until the prompt's answer replaces the list.
    QList<BlockedMod> m_blockedMods;
    std::unique_ptr<MinecraftInstance> m_instance;
    // Only passed on to the prompt for blocked files.
    QWidget* m_parent;
};

}  // namespace FTB
