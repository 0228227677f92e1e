#pragma once

#include "tasks/Task.h"

#include <QFileInfo>
#include <QPointer>
#include <QString>

class WorldList;

// Moves a listed world to the trash, or removes it when there is none.
class DeleteWorldTask : public Task {
    Q_OBJECT
public:
    DeleteWorldTask(WorldList* list, const QFileInfo& world, const QString& worldName);

protected:
    void executeTask() override;

private:
    QPointer<WorldList> m_list;
    QFileInfo m_world;
    QString m_worldName;
};
