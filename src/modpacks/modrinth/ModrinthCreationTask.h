#pragma once

#include "instances/InstanceTask.h"
#include "modpacks/modrinth/PackFile.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class BaseInstance;
class MinecraftInstance;
class Mod;
class NetJob;
class SettingsObject;
class QWidget;

// Turns an extracted Modrinth pack in the staging folder into an instance, or
// updates the instance installed from an earlier version of the same pack.
class ModrinthCreationTask : public InstanceTask {
    Q_OBJECT
public:
    ModrinthCreationTask(QString stagingPath, bool trustedSource, SettingsObject* globalSettings, QWidget* parent,
                         QString packId, QString packVersionId = {}, QString updateTargetId = {});
    ~ModrinthCreationTask() override;

    // Reads the index at indexPath and appends its entries to files. With
    // takePackData the pack data is taken and the gate applied; with
    // askOptional the optional entries are held back for the user's choice,
    // otherwise they are appended disabled. A format error fails the task.
    bool readPackIndex(const QString& indexPath, std::vector<Modrinth::PackFile>& files, bool takePackData,
                       bool askOptional);

    QString minecraftVersion() const { return m_minecraftVersion; }
    QString fabricVersion() const { return m_fabricVersion; }

public slots:
    bool abort() override;

protected:
    void executeTask() override;

private slots:
    void finishInstall();

private:
    // Removes the files the old version left, then downloads the game files.
    void replaceOldFiles();
    // Compares the old index with the new one, then continueUpdate.
    void startUpdate(BaseInstance* existing);
    void continueUpdate(BaseInstance* existing, bool haveOldIndex);
    void buildInstance();
    // Puts the overrides in place on a worker, then confirmPlacedFiles.
    void placeFiles();
    void confirmPlacedFiles();
    void createInstance();
    void confirmUntrustedFiles(std::function<void(bool)> answer);
    void applyManagedPackInfo(BaseInstance* instance);
    void applyExportVersion(BaseInstance* instance) const;
    void startMetadataStep();
    void removeRecordsOfRemovedMods();
    void addDownload(NetJob* job, const Modrinth::PackFile& file, const QString& target, const QUrl& url,
                     bool withFallback, std::shared_ptr<QQueue<QUrl>> rest);

    QWidget* m_parent = nullptr;
    bool m_trusted = false;
    QString m_minecraftVersion;
    QString m_fabricVersion;
    QString m_managedId;
    QString m_managedVersionId;
    QString m_managedName;
    QString m_indexVersion;
    std::vector<Modrinth::PackFile> m_files;
    std::vector<Modrinth::PackFile> m_optional;
    bool m_indexRead = false;
    Task::Ptr m_currentTask;
    // Set for an update; held weakly, as the instance may be deleted while
    // the files are placed and downloaded.
    std::optional<QPointer<BaseInstance>> m_existingInstance;
    QString m_existingGameRoot;
    std::unique_ptr<MinecraftInstance> m_createdInstance;
    QString m_rootPath = QStringLiteral("minecraft");
    QHash<QString, Mod*> m_resources;
    QString m_loaderName;
};
