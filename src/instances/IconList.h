#pragma once

#include "tasks/Task.h"
#include "instances/InstanceIcon.h"

#include <QAbstractListModel>
#include <QDir>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class QFileSystemWatcher;
class QMimeData;

// The instance icons: built-in images drawn through the icon theme, merged with
// the image files of the user icon folder, one row per icon key. A folder
// watcher keeps the rows in step with that folder.
class IconList : public QAbstractListModel {
    Q_OBJECT
public:
    IconList(const QStringList& builtinPaths, const QString& path, QObject* parent = nullptr);
    ~IconList() override;

    int getIconIndex(const QString& key) const;
    const InstanceIcon* icon(const QString& key) const;
    QIcon getIcon(const QString& key) const;
    bool iconFileExists(const QString& key) const;
    QString iconDirectory(const QString& key) const;
    QString getDirectory() const;

    void installIcon(const QString& file, const QString& name);
    void installIcons(const QStringList& files);
    bool deleteIcon(const QString& key);
    // Moves the icon's file to the trash on a worker thread; the row goes when
    // the folder watcher sees the file gone. The returned task (held by the
    // list too) fails when the file stays. Null when the key names no file.
    Task::Ptr trashIcon(const QString& key);
    void saveIcon(const QString& key, const QString& path, const char* format) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;

signals:
    void iconUpdated(QString key);

public slots:
    void directoryChanged(const QString& path);
    void fileChanged(const QString& path);

private:
    void addBuiltinIcon(const QString& key);
    bool addIcon(const QString& key, const QString& name, const QString& path, IconSourceType source);
    void reindex();
    QStringList listIconFiles() const;
    void startWatching();
    void stopWatching();
    bool watchIconFolder(const QString& path);
    QString iconKey(const QString& path) const;
    QString iconDisplayName(const QString& path) const;
    int exactIndex(const QString& key) const;

    std::shared_ptr<QFileSystemWatcher> m_watcher;
    bool m_watching = false;
    QMap<QString, int> m_keyIndex;
    QList<InstanceIcon> m_icons;
    QDir m_iconFolder;
    // False until the first folder is set, so a first folder equal to "." is still watched.
    bool m_hasFolder = false;
    // Trashes under way, held until they end.
    QList<Task::Ptr> m_trashes;
};
