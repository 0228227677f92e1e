#pragma once

#include "tasks/Task.h"

#include <QFileInfo>
#include <QPointer>
#include <QString>

class WorldList;

// Copies a world folder into the saves folder, under a new name when one is given.
class CopyWorldTask : public Task {
    Q_OBJECT
public:
    CopyWorldTask(WorldList* list, const QFileInfo& source, const QString& targetFolder, const QString& newName);

protected:
    void executeTask() override;

private:
    QPointer<WorldList> m_list;
    QFileInfo m_source;
    QString m_targetFolder;
    QString m_newName;
};
