#pragma once

#include "tasks/Task.h"

#include <QDir>
#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QFileInfo;
class Resource;

// One scan of a content folder and its index folder: an item per entry, each
// bound to its metadata record and classified. Never fails; after an abort
// only finished() comes.
class ResourceFolderLoadTask : public Task {
    Q_OBJECT
public:
    struct Result {
        QMap<QString, std::shared_ptr<Resource>> resources;
    };
    using ResultPtr = std::shared_ptr<Result>;
    using Factory = std::function<Resource*(const QFileInfo&)>;

    ResourceFolderLoadTask(const QDir& folder, const QDir& indexFolder, bool useIndex, bool removeOrphans,
                           Factory makeResource);

    ResultPtr result() const { return m_result; }
    // Entries whose names match one of these patterns are left out.
    void setIgnoredNameFilters(const QStringList& filters) { m_ignored_name_filters = filters; }

    bool canAbort() const override { return true; }
    bool abort() override;

protected:
    void executeTask() override;

private:
    void readIndexMetadata();

    QDir m_folder;
    QDir m_index_folder;
    bool m_use_index;
    bool m_remove_orphans;
    Factory m_make_resource;
    QStringList m_ignored_name_filters;
    ResultPtr m_result;
    std::atomic<bool> m_abort_requested = false;
};
