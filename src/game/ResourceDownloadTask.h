#pragma once

#include "tasks/SequentialTask.h"
#include "platforms/ModPlatform.h"

#include <QPointer>
#include <QString>

class NetJob;
class ResourceFolderModel;

// Downloads one file version of a platform project into a content folder of a
// pinned 1.21.11 Fabric instance: verifies it before it is placed, then writes
// its metadata file and only then removes the file of the version it replaces.
class ResourceDownloadTask : public SequentialTask {
    Q_OBJECT
public:
    ResourceDownloadTask(ModPlatform::IndexedPack::Ptr pack, ModPlatform::IndexedVersion version, ResourceFolderModel* model,
                         bool isIndexed, QString reason, QString dependentOn);
    ~ResourceDownloadTask() override;

    // What the dialogs read back from a chosen download.
    const ModPlatform::IndexedPack::Ptr& getPack() const { return m_pack; }
    const ModPlatform::IndexedVersion& getVersion() const { return m_version; }
    QString getName() const { return m_pack ? m_pack->name : QString(); }
    QString getFilename() const { return m_version.fileName; }

public slots:
    void hasOldResource(QString name, QString filename);

protected:
    void executeTask() override;

private:
    void onDownloadSucceeded();
    void onMetadataWritten();
    void recordCompletion();

    ModPlatform::IndexedPack::Ptr m_pack;
    ModPlatform::IndexedVersion m_version;
    QPointer<ResourceFolderModel> m_model;
    shared_qobject_ptr<NetJob> m_downloadJob;
    Task::Ptr m_updateTask;
    QString m_oldFileName;
    QString m_oldName;
    // Set when the file cannot be fetched safely: the task fails with it before writing anything.
    QString m_refusal;
};

// How the content windows hold a chosen download; released with deferred deletion.
using DownloadTaskPtr = shared_qobject_ptr<ResourceDownloadTask>;
