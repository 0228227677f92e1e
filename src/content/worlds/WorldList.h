#pragma once

#include "content/worlds/World.h"

#include <QAbstractListModel>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <memory>

class BaseInstance;
class QFileSystemWatcher;
class InstallWorldTask;
class CopyWorldTask;
class DeleteWorldTask;

// The worlds of one instance's saves folder: one row per world folder. Reading
// level.dat and measuring sizes happen on the worker pool.
class WorldList : public QAbstractListModel {
    Q_OBJECT
public:
    enum Columns { NameColumn = 0, GameModeColumn, LastPlayedColumn, SizeColumn };
    enum Roles {
        SortKeyRole = Qt::UserRole,
        WorldRecordRole,
        FolderPathRole,
        SeedRole,
        LevelNameRole,
        LastPlayedRole = Qt::UserRole + 6,
        SizeBytesRole,
        IconPathRole,
        SymbolicLinkRole,
    };

    // The instance is used only for its root folder; it owns the list.
    WorldList(const QString& savesFolder, BaseInstance* instance);
    ~WorldList() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

    virtual bool reload();
    virtual bool resetIcon(int row);
    virtual bool isUsable() const;

    void startWatching();
    void stopWatching();
    bool isWatchingForTests() const { return m_watching; }
    // Worlds whose level.dat and size are still being read.
    bool isLoading() const { return m_pendingLoads > 0; }
    QDir dir() const { return m_savesDir; }
    const QList<World>& allWorlds() const { return m_worlds; }

    void installWorld(const QFileInfo& source);
    bool removeWorldRow(const QFileInfo& file);

    std::unique_ptr<InstallWorldTask> makeInstallWorldTask(const QFileInfo& source);
    std::unique_ptr<CopyWorldTask> makeCopyWorldTask(int row, const QString& newName);
    // Copies a world folder from elsewhere in under its own name, on a worker.
    std::unique_ptr<CopyWorldTask> makeAddFolderTask(const QFileInfo& folder);
    std::unique_ptr<DeleteWorldTask> makeDeleteWorldTask(int row);

signals:
    void changed();
    // The last world being read has come back (a superseded read included).
    void worldsLoaded();

public slots:
    void directoryChanged(const QString& path);
    void loadWorldsAsync();

private:
    void worldLoaded(int row, const QFileInfo& file, const World& loaded);
    QString linkTooltip(const World& world) const;

    BaseInstance* m_instance;
    QFileSystemWatcher* m_watcher;
    bool m_watching = false;
    QDir m_savesDir;
    QList<World> m_worlds;
    int m_pendingLoads = 0;
};
