#pragma once

#include <QAbstractListModel>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QString>

class BaseInstance;
class QFileSystemWatcher;

// The worlds of one instance's saves folder: one row per world folder.
class WorldList : public QAbstractListModel {
    Q_OBJECT
public:
    enum Columns { NameColumn = 0, GameModeColumn, LastPlayedColumn, SizeColumn };

    // The instance is used only for its root folder; it owns the list.
    WorldList(const QString& savesFolder, BaseInstance* instance);
    ~WorldList() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    virtual bool reload();
    virtual bool isUsable() const;

    void startWatching();
    void stopWatching();
    bool isWatching() const { return m_watching; }
    QDir dir() const { return m_savesDir; }

signals:
    void changed();

public slots:
    void directoryChanged(const QString& path);

private:
    BaseInstance* m_instance;
    QFileSystemWatcher* m_watcher;
    bool m_watching = false;
    QDir m_savesDir;
    QList<QFileInfo> m_worlds;
};
