#pragma once

#include "tasks/Task.h"

#include <QFutureWatcher>
#include <QString>
#include <QStringList>

// Deletes files and folders (each as FS::deletePath does) on a worker thread,
// so a large folder never holds up the thread that asked. Fails when anything
// could not be deleted.
class DeletePathTask : public Task {
    Q_OBJECT
public:
    explicit DeletePathTask(QStringList paths);

    QStringList paths() const { return m_paths; }

protected:
    void executeTask() override;

private:
    QStringList m_paths;
    QFutureWatcher<QStringList> m_watcher;
};
