#pragma once

#include "instances/InstanceTask.h"
#include "modpacks/BlockedMod.h"
#include "modpacks/flame/FileResolvingTask.h"
#include "modpacks/flame/FlameManifest.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class BaseInstance;
class MinecraftInstance;
class NetJob;
class QWidget;

// Turns an extracted CurseForge pack in the staging folder into an instance,
// or updates the instance installed from an earlier version of the same pack.
class FlameCreationTask : public InstanceTask {
    Q_OBJECT
public:
    FlameCreationTask(const QString& stagingPath, SettingsObject* globalSettings, QWidget* parent, bool trustedSource,
                      QString managedId, QString managedVersionId, const QString& updateTargetId = {});
    ~FlameCreationTask() override;

public slots:
    bool abort() override;

protected:
    void executeTask() override;

private slots:
    void idResolverSucceeded();
    // Checks the files' places on a worker and makes the job from the checked ones, then startFilesJob.
    void setupDownloadJob();
    // Copies the files the user fetched by hand on a worker, then setupDownloadJob.
    void copyBlockedMods(const QList<BlockedMod>& blockedMods);
    // Puts the non-mod files in place on a worker, then createModMetadata.
    void validateOtherResources();
    void createModMetadata(const QStringList& notedMods);
    void finishInstall();

private:
    static QString downloadOutside(const QString& name);
    void startFilesJob(const shared_qobject_ptr<NetJob>& job);
    // Compares the old manifest with the new one, then continueUpdate.
    void startUpdate(BaseInstance* existing);
    void continueUpdate(BaseInstance* existing);
    // Removes the files the old version left, then downloads the game files.
    void replaceOldFiles();
    void readFetchedOldFiles(QByteArray* reply, const QStringList& ids, BaseInstance* existing);
    // Puts the overrides in place on a worker, then confirmPlacedFiles.
    void buildInstance();
    void confirmPlacedFiles();
    void buildComponents();
    // The staged instance on its settings file, then its components.
    void makeInstance();
    // Saves the staged instance's files on a worker, then resolveFiles.
    void finishBuild(const QString& loaderVersion);
    void resolveFiles();
    // The loader version to install, given to `done`; fails the task and
    // gives nothing when none can be found.
    void getVersionForLoader(const QString& uid, const QString& loaderType, const QString& version,
                             const QString& mcVersion, std::function<void(std::optional<QString>)> done);
    void confirmUntrustedFiles(std::function<void(bool)> answer);
    void applyManagedPackInfo(BaseInstance* instance);
    void applyExportVersion(BaseInstance* instance) const;
    QString gameFolder() const;

    std::shared_ptr<Flame::FileResolvingTask> m_resolver;
    Flame::Manifest m_manifest;
    Task::Ptr m_fetchJob;
    Task::Ptr m_filesJob;
    QString m_managedId;
    QString m_managedVersionId;
    QString m_rootPath = QStringLiteral("minecraft");
    QList<QPair<QString, QString>> m_otherResources;
    // Set for an update; held weakly, as the instance may be deleted while
    // the files are resolved, placed and downloaded.
    std::optional<QPointer<BaseInstance>> m_existingInstance;
    QString m_existingGameRoot;
    std::unique_ptr<MinecraftInstance> m_createdInstance;
    QStringList m_selectedOptionalFiles;
    QWidget* m_parent = nullptr;
    bool m_trusted = false;
    Flame::Manifest m_oldManifest;
    QString m_loaderUid;
    QString m_loaderType;
    QString m_loaderVersion;
    QString m_gameVersion;
};
