#pragma once

#include "core/settings/SettingsObject.h"
#include "instances/BaseInstance.h"
#include "instances/ShortcutEntry.h"

#include <QAbstractListModel>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class InstanceName;
class InstanceTask;
class QFileSystemWatcher;
class QTimer;
class Task;

// A shortcut file that went to the trash with its instance.
struct TrashedShortcut {
    ShortcutEntry entry;
    QString trashedPath;
};

// What restoring the most recently trashed instance needs.
struct TrashRecord {
    QString id;
    QString formerRoot;
    QString trashedRoot;
    QString groupName;
    QList<TrashedShortcut> shortcuts;
};

// Builds the instance object for one instance folder. The game layer installs
// one that builds its game instance; the default builds a ListedInstance.
using InstanceFactory =
    std::function<std::unique_ptr<BaseInstance>(SettingsObject* global, SettingsObjectPtr settings, const QString& root)>;

// Every instance under the configured instance roots, as a one-column model,
// with their groups. Owns the instance objects; pointers handed out stay valid
// only while the instance's row stays in the list, so the stable handle of an
// instance is its id.
class InstanceList : public QAbstractListModel {
    Q_OBJECT
public:
    enum AdditionalRoles {
        GroupRole = Qt::UserRole,
        InstanceObjectRole = 0x34B1CB48,
        InstanceIdRole = 0x34B1CB49,
        // Also called InstanceIDRole where the import dialog reads the id.
        InstanceIDRole = InstanceIdRole,
    };

    InstanceList(SettingsObject* globalSettings, const QStringList& instanceRoots, QObject* parent = nullptr);
    ~InstanceList() override;

    // Replaces the factory used for instances loaded from now on.
    void setInstanceFactory(InstanceFactory factory);
    // Where the group file is kept; the data folder (the current folder) by default.
    void setGroupFilePathForTests(const QString& path);
    // How long a failed group save waits before it is tried again.
    void setGroupSaveRetryIntervalForTests(int ms) { m_groupRetryMs = ms; }

    // Model
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Discovery and loading
    int loadList();
    QStringList discoverInstances();
    std::unique_ptr<BaseInstance> loadInstance(const QString& id);
    QString rootForInstance(const QString& id) const;
    void addInstances(std::vector<std::unique_ptr<BaseInstance>> instances);
    void migratePlayTime();
    void saveNow();
    QStringList instanceRoots() const { return m_instanceRoots; }

    // Lookups
    BaseInstance* at(int row) const;
    int count() const { return static_cast<int>(m_instances.size()); }
    BaseInstance* getInstanceById(const QString& id) const;
    // Ids, in list order, of the instances whose "linkedInstances" hold id.
    QStringList getLinkedInstancesById(const QString& id) const;
    BaseInstance* getInstanceByManagedName(const QString& name) const;
    QModelIndex getInstanceIndexById(const QString& id) const;
    int getInstIndex(BaseInstance* instance) const;
    QStringList instancesLinkingTo(const QString& id) const;

    // Groups
    QStringList getGroups() const;
    QString getInstanceGroup(const QString& id) const;
    void setInstanceGroup(const QString& id, const QString& name);
    void deleteGroup(const QString& name);
    void renameGroup(const QString& oldName, const QString& newName);
    bool isGroupCollapsed(const QString& name) const;
    void saveGroupList();
    // saveGroupList written on the worker pool; done(saved) on context's
    // thread once the group file is on the disk or the save failed.
    void saveGroupListLater(QObject* context = nullptr, std::function<void(bool)> done = {});
    // done(saved) once every group file save asked so far has ended.
    void whenGroupListSaved(QObject* context, std::function<void(bool)> done) const;
    void loadGroupList();
    void increaseGroupCount(const QString& name);
    void decreaseGroupCount(const QString& name);
    int groupCountForTests(const QString& name) const { return m_groupCounts.value(name, 0); }

    // Deleting, trashing, restoring
    // Deletes the instance's folder on a worker thread; its group entry and
    // shortcuts go once the folder is gone, then instanceDeleted reports the
    // end. The row goes when the root's watcher sees the folder gone.
    void deleteInstance(const QString& id);
    // True while the instance is being deleted or trashed.
    bool isBeingDeletedForTests(const QString& id) const { return m_deletions.contains(id); }
    // Clears the staging folders interrupted instance creations left in the
    // roots' ".tmp" folders, on a worker thread; only folders with the
    // program's own mark go. Those are listed at once, so new creations can
    // start meanwhile.
    static Task::Ptr clearStagingLeftovers(const QStringList& roots);
    // Moves the instance's folder, then its shortcut files, to the trash on a
    // worker thread; a shortcut that cannot go there is deleted. False when
    // there is no such instance or it is being removed already; otherwise
    // instanceTrashed reports the end. Only a trashed folder loses its group
    // entry and can be restored.
    bool trashInstance(const QString& id);
    bool undoTrashInstance();
    bool hasTrashedInstance() const { return !m_trashRecords.isEmpty(); }

    // Staging
    // The caller owns the returned task.
    Task* wrapInstanceTask(InstanceTask* task);
    QString getStagedInstancePath(const QString& requestedRoot = QString());
    bool commitStagedInstance(const QString& stagingPath, const InstanceName& name, const QString& groupName,
                              const InstanceTask& task);

    enum class CommitResult { Committed, Retry, Refused };
    // As commitStagedInstance, telling a failure worth retrying from one that
    // cannot get better (the root is gone, no free folder name). For an update
    // whose staged files were already laid over the installed folder (through
    // overrideDestination, on a worker), filesInPlace skips that copy. A
    // commit sets committedId (null: not wanted) to the instance's id.
    CommitResult tryCommitStagedInstance(const QString& stagingPath, const InstanceName& name,
                                         const QString& groupName, const InstanceTask& task, bool filesInPlace = false,
                                         QString* committedId = nullptr);
    // The installed folder an update's staged files go over; empty when its
    // root is no longer configured.
    QString overrideDestination(const InstanceTask& task) const;

signals:
    void instancesChanged();
    void instanceSelectRequest(QString instanceId);
    void instanceDeleted(const QString& id, bool success);
    void instanceTrashed(const QString& id, bool success);

public slots:
    void on_InstFolderChanged(const Setting& setting, QVariant value);
    void on_GroupStateChanged(QString group, bool collapsed);

private slots:
    void propertiesChanged(BaseInstance* inst);
    void instanceDirContentsChanged(const QString& path);

private:
    static QStringList canonicalRoots(const QStringList& paths, bool skipEmpty);
    void emitGroupChanged(BaseInstance* instance);
    void dropGroupEntry(const QString& id);
    void writeGroupList(bool onWorker, QObject* context, std::function<void(bool)> done);
    void groupSaveEnded(bool saved);
    void removeShortcuts(const QString& id, const QList<ShortcutEntry>& shortcuts);
    // Files recorded as shortcuts that may be removed with the instance.
    static bool isRemovableShortcut(const ShortcutEntry& entry);

    std::vector<std::unique_ptr<BaseInstance>> m_instances;
    SettingsObject* m_globalSettings = nullptr;
    QStringList m_instanceRoots;
    QHash<QString, QString> m_rootById;
    QFileSystemWatcher* m_watcher = nullptr;
    InstanceFactory m_factory;
    QString m_groupFilePath;
    QTimer* m_groupRetry = nullptr;
    int m_groupRetryMs = 5000;

    QMap<QString, QString> m_groupIndex;
    QMap<QString, int> m_groupCounts;
    QSet<QString> m_collapsedGroups;
    // Group entries of the file in a form this version does not read, by
    // name: written back as they were, never dropped by a save.
    QMap<QString, QJsonValue> m_unreadGroups;
    bool m_groupsLoaded = false;
    bool m_instancesProbed = false;

    QList<TrashRecord> m_trashRecords;
    QHash<QString, Task::Ptr> m_deletions;
};
