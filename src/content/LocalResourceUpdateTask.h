#pragma once

#include "tasks/Task.h"
#include "platforms/ModPlatform.h"

#include <QDir>

#include <memory>

namespace Packwiz::V1 {
class RecordIndex;
}

// Writes the metadata record of one provider version into a content folder's
// index, after telling about an earlier record of the same project. Runs
// whole inside start(); fails when the record could not be written.
class LocalResourceUpdateTask : public Task {
    Q_OBJECT
public:
    LocalResourceUpdateTask(QDir indexDir, ModPlatform::IndexedPack& project, ModPlatform::IndexedVersion& version,
                            bool lockUpdate = false);

    bool canAbort() const override { return true; }

    // Looks the earlier record up in the index, and puts the new one there,
    // instead of reading the folder: for tasks that write many records.
    void setRecordIndex(std::shared_ptr<Packwiz::V1::RecordIndex> index) { m_records = std::move(index); }

signals:
    void hasOldResource(QString name, QString filename);

public slots:
    bool abort() override;

protected slots:
    void executeTask() override;

private:
    QDir m_index_dir;
    ModPlatform::IndexedPack m_project;
    ModPlatform::IndexedVersion m_version;
    bool m_lock_update;
    bool m_folder_failed = false;
    std::shared_ptr<Packwiz::V1::RecordIndex> m_records;
};
