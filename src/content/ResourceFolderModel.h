#pragma once

#include "content/DecorationIcon.h"
#include "content/Resource.h"
#include "tasks/Task.h"
#include "platforms/ModPlatform.h"

#include <QAbstractListModel>
#include <QBrush>
#include <QDir>
#include <QFileSystemWatcher>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMap>
#include <QSortFilterProxyModel>
#include <QString>

#include <atomic>
#include <expected>
#include <functional>
#include <memory>

class BaseInstance;
class QFileInfo;
class ResourceFolderLoadTask;

// The list model of one content folder of an instance: one row per file or
// folder in it. Scans run on the worker pool and are merged here on the
// GUI thread, which alone changes the rows; each new or changed item is parsed
// on the model's own worker thread.
class ResourceFolderModel : public QAbstractListModel {
    Q_OBJECT
public:
    using Factory = std::function<Resource*(const QFileInfo&)>;
    // How a column of a content page's header takes its width.
    enum class ColumnResize { Interactive, Stretch, Fixed, ToContents };

    // With createFolder the folder (and its parents) is made when missing.
    // useIndex turns on the folder's metadata index (".index").
    ResourceFolderModel(const QDir& folder, BaseInstance* instance, bool useIndex, bool createFolder,
                        QObject* parent = nullptr);
    ~ResourceFolderModel() override;

    // A new item of this model's kind on the file, owned by the caller; what
    // the scans make. Only constructs, so any thread may call it.
    virtual Resource* createResource(const QFileInfo& file) const { return resourceFactory()(file); }

    virtual QString id() const { return QStringLiteral("resource"); }

    // Watch the folder and its index folder.
    virtual bool startWatching();
    virtual bool stopWatching();
    virtual bool startWatching(const QStringList& paths);
    virtual bool stopWatching(const QStringList& paths);
    virtual QDir indexDir() const;

    // Checks the file or folder at path and starts copying it into the folder
    // on a worker; null when it is refused. The returned task (held by the
    // model too) ends when the copy is in place, and the item lands in the list
    // with the next scan; it fails when a mods folder's Fabric check, which
    // runs on the worker, refuses the file. A model destroyed meanwhile drops
    // the result.
    virtual Task::Ptr installResource(const QString& path);
    // Installs each path as installResource does; when any of them stays out,
    // installRefused follows once, after the last copy has ended.
    void installFiles(const QStringList& paths);
    // Looks the version's project up on CurseForge and records its metadata
    // first; the file is installed once whatever the lookup gives.
    virtual void installResourceWithMetadata(const QString& path, ModPlatform::IndexedVersion& version);
    virtual bool uninstallResource(const QString& fileName, bool keepMetadata = false);
    // Moves the items to the trash on a worker, deleting those that cannot go
    // there; their metadata records are removed at once. The returned task
    // (held by the model too) succeeds when every file is gone, and a scan
    // then drops the rows. Null when no index names an item.
    virtual Task::Ptr deleteResources(const QModelIndexList& indexes);
    virtual void deleteMetadata(const QModelIndexList& indexes);
    // While the game runs the user is asked first; the items change once the
    // answer is yes. True when they changed before the call returned.
    virtual bool setResourceEnabled(const QModelIndexList& indexes, EnableAction action);
    bool setUpdateLocked(const QModelIndexList& indexes, EnableAction action);

    // Starts a scan; false when one runs already (one more then follows it).
    virtual bool update();
    // Work run before every scan, on the scan's thread; its failure ends the
    // update without a scan. Null: none.
    virtual Task* createPreUpdateTask() { return nullptr; }
    virtual void resolveResource(const std::shared_ptr<Resource>& item);
    virtual bool supportsImages() const { return false; }
    // The status decorations of the name cell.
    virtual QList<DecorationIcon> statusIcons(int row) const;
    QBrush rowBackground(int row) const;
    bool showImages() const { return m_show_images; }

    void setShowImages(bool show);

    bool hasOutstandingParseTasks() const { return !m_parse_tasks.isEmpty(); }
    // A scan runs (or is about to hand its result over).
    bool isUpdating() const { return bool(m_scan_task); }
    bool validateIndex(const QModelIndex& index) const;

    // The game version items are checked against; unset: no check.
    void setGameVersionSource(std::function<QString()> source) { m_game_version = std::move(source); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;

    ResourceSortKey columnSortKey(int column) const { return m_column_sort_keys.at(column); }
    QStringList columnNames() const { return m_column_names; }
    QList<ColumnResize> columnResizeModes() const { return m_column_resize_modes; }
    QList<bool> columnsHideable() const { return m_columns_hideable; }
    QStringList columnTitles() const { return m_column_titles; }
    QString instanceRootPath() const;

    QDir dir() const { return m_folder; }
    BaseInstance* instance() const { return m_instance; }
    bool usesIndexForTests() const { return m_use_index; }

    qsizetype size() const { return m_items.size(); }
    // Null outside 0 .. size() - 1.
    Resource* at(qsizetype row) const;
    QList<Resource*> allResources() const;
    QList<Resource*> selectedResources(const QModelIndexList& indexes) const;
    std::shared_ptr<Resource> find(const QString& id) const;

    // Sorts by the columns' keys and filters by each item's own filter.
    class ProxyModel : public QSortFilterProxyModel {
    public:
        explicit ProxyModel(QObject* parent = nullptr) : QSortFilterProxyModel(parent) {}

    protected:
        bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
        bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    };

signals:
    // The files of one installFiles call that were not installed, each as
    // "file name: reason".
    void installRefused(const QStringList& refusals);
    void updateFinished();
    void parseFinished();
    void sizeHintChanged();

protected slots:
    void directoryChanged(const QString& path);
    virtual void onUpdateSucceeded();
    virtual void onUpdateFailed() {}
    virtual void onParseSucceeded(int ticket, const QString& resourceId);
    virtual void onParseFailed(int ticket, const QString& resourceId);

protected:
    void applyScanResult(const QMap<QString, std::shared_ptr<Resource>>& fresh);
    // Text from files and metadata as a tooltip that Qt shows literally, never
    // as markup (an <img> naming a FIFO would hang the window).
    static QString plainTooltip(const QString& text);

    // Makes the items of a scan. Runs on the scan's thread, so it must not
    // reach the model: it returns a function that only constructs items.
    virtual Factory resourceFactory() const;
    // Name patterns of folder entries that are never items.
    virtual QStringList scanIgnoredNameFilters() const { return {}; }
    // The item's parse task, or null when items of this kind are not parsed.
    virtual Task* createParseTask(Resource& item);
    ResourceFolderLoadTask* createUpdateTask();
    int nextParseTicket() const { return m_next_ticket; }

    void announceRow(int row);
    bool event(QEvent* event) override;
    // The items of the indexes by id: rows move while a question is open.
    QStringList idsOf(const QModelIndexList& indexes) const;
    // Enables or disables the items once that is allowed: at once, or while
    // the game runs after the user's yes. done gets whether every item changed
    // (false after a no); it may run before this returns, and never when the
    // model goes first.
    void setEnabledWhenAllowed(const QStringList& ids, EnableAction action, std::function<void(bool)> done);
    void rebuildRowIndex();
    void checkGameVersion(Resource& item) const;

    bool m_show_images = true;
    QList<ResourceSortKey> m_column_sort_keys;
    QStringList m_column_names;
    QStringList m_column_titles;
    QList<ColumnResize> m_column_resize_modes;
    QList<bool> m_columns_hideable;

    QDir m_folder;
    BaseInstance* m_instance = nullptr;
    QFileSystemWatcher m_watcher;
    bool m_watching = false;
    bool m_use_index = false;
    bool m_remove_orphans_next_scan = true;
    Task::Ptr m_scan_task;
    bool m_rescan_requested = false;
    QList<std::shared_ptr<Resource>> m_items;
    QMap<QString, int> m_row_of_id;
    // The parse tasks run one after another, on a pool shared by all models;
    // the queue outlives the model while a parse runs. Their ends come back
    // in batches, after the paints waiting then.
    struct ParseQueue;
    void deliverParseOutcomes();
    std::shared_ptr<ParseQueue> m_parse_queue;
    QMap<int, Task::Ptr> m_parse_tasks;
    std::atomic<int> m_next_ticket = 0;
    std::function<QString()> m_game_version;
    // Set while the model is destroyed: late results are dropped.
    bool m_destroying = false;
    // Project lookups of installs with metadata, held until they end.
    QList<Task::Ptr> m_lookups;
    // Copies under way, held until they end.
    QList<Task::Ptr> m_installs;
    // History entries of the copies that landed, written in one go once the
    // last copy under way has ended: a batch of files is one history write.
    QList<QJsonObject> m_pending_history;
    QString m_pending_history_root;
    // Trashes under way, held until they end.
    QList<Task::Ptr> m_deletions;

private:
    // Appends the pending history entries to the instance's store on a worker.
    void writePendingHistory();
    // installResource with the reason of a refusal. The type is checked
    // before anything is read; a mods folder's Fabric check reads the
    // archive on the copy's worker and fails the task with its reason.
    std::expected<Task::Ptr, QString> startInstall(const QString& path);
    void onScanFinished();
    void watchIndexFolderOnceItExists();
    void onPreUpdateFailed(const QString& reason);
};
