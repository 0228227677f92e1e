#pragma once

#include "tasks/Task.h"

#include <QFileInfo>
#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace Modpacks {

// Lists on a worker the files a pack export publishes: every file below the
// game folder that the filter (true: leave out) keeps and that lies inside the
// folder with links resolved. The filter runs on the worker, so it must hold
// its own copies. Abortable while it walks.
class ExportFileListTask : public Task {
    Q_OBJECT
public:
    using Filter = std::function<bool(const QFileInfo&)>;
    ExportFileListTask(QString gameRoot, Filter filter);

    // Filled once the task has succeeded.
    QFileInfoList files() const { return m_files; }

public slots:
    bool abort() override;

protected:
    void executeTask() override;

private:
    QString m_gameRoot;
    Filter m_filter;
    QFileInfoList m_files;
    QFuture<std::optional<QFileInfoList>> m_walk;
    QFutureWatcher<std::optional<QFileInfoList>> m_watcher;
};

}  // namespace Modpacks
