#pragma once

#include "tasks/Task.h"

#include <QFileInfo>
#include <QPointer>
#include <QString>

#include <memory>

class WorldList;
class World;
namespace VRKZip {
class ExtractZipTask;
}

// Imports a world archive into the saves folder under a free folder name.
// The archive is read and unpacked on workers; an abort stops the unpacking
// and removes what it wrote.
class InstallWorldTask : public Task {
    Q_OBJECT
public:
    InstallWorldTask(WorldList* list, const QFileInfo& source, const QString& targetFolder);
    ~InstallWorldTask() override;

    bool canAbort() const override { return true; }
    bool abort() override;

protected:
    void executeTask() override;

private:
    void worldRead(const World& world);

    QPointer<WorldList> m_list;
    QFileInfo m_source;
    QString m_targetFolder;
    std::shared_ptr<VRKZip::ExtractZipTask> m_extraction;
    QString m_createdFolder;
};
