#pragma once

#include "core/TrashTask.h"
#include "tasks/Task.h"
#include "auth/MinecraftAccount.h"
#include "shell/SkinModel.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QDir>
#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QList>
#include <QSet>

class InstanceServices;

// The skins folder as a list of skins, with their arm model, cape and address
// kept in the folder's "index.json". Rows follow the folder; a committed edit
// renames a skin; files dropped on a view are installed. The files are read on
// a worker: until then a row shows a blank picture of a preview's size, and
// skin() reads its file at once.
class SkinList : public QAbstractListModel {
    Q_OBJECT
public:
    struct Services {
        InstanceServices* instances = nullptr;
    };

    SkinList(Services services, QObject* parent, QString folder, MinecraftAccountPtr account);
    ~SkinList() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;

    void save();
    SkinModel* skin(const QString& name);
    int getSkinIndex(const QString& name) const;
    int getSelectedAccountSkin() const;
    // Copies the file in under name (its own name when empty); the error text, empty on success.
    QString installSkin(const QString& path, const QString& name = {});
    void updateSkin(SkinModel* skin);
    bool deleteSkin(const QString& name, bool trash);
    // Moves the skin's file to the trash on a worker (the trash may be a
    // portal slow to answer), deleting it when the trash refuses it; the row
    // goes once the file is gone. Null when there is no such skin.
    shared_qobject_ptr<TrashTask> trashSkin(const QString& name);
    // Renames the skin's file; false for a name with a separator, ".", ".." or another skin's name.
    bool rename(const QString& from, const QString& to);

    QString folder() const { return m_dir.absolutePath(); }
    // Reads the folder again now (the watcher does it on changes). Files
    // unchanged since they were read keep their pictures.
    void refresh();
    // True while files of the listing are still being read; tests and the
    // gallery wait on it.
    bool isReading() const { return !m_unread.isEmpty(); }

signals:
    void skinRenamed(const QString& from, const QString& to);

private:
    // Skins read on the worker for one listing.
    struct ReadBatch {
        int generation = 0;
        QList<SkinModel> skins;
    };
    // What a listing saw of a file; a change means it is read again.
    struct FileStamp {
        QDateTime modified;
        qint64 size = -1;
        bool operator==(const FileStamp&) const = default;
    };

    void loadIndex();
    void startReading();
    void takeRead(int begin, int end);
    // Reads the row's file now when the worker has not yet.
    void readNow(int row);
    // Drops the skin's row and index entry once its file is gone.
    void forgetSkin(const QString& name);

    Services m_services;
    QDir m_dir;
    MinecraftAccountPtr m_account;
    QList<SkinModel> m_skins;
    // Paths of rows whose file is not read yet, and what the listing saw of each file.
    QSet<QString> m_unread;
    QHash<QString, FileStamp> m_stamps;
    int m_generation = 0;
    QFutureWatcher<ReadBatch> m_reading;
    QFileSystemWatcher m_watcher;
    // Model, cape and address by skin name, as "index.json" holds them.
    struct Entry {
        QString capeId;
        QString url;
        SkinModel::Model model = SkinModel::Model::CLASSIC;
    };
    QHash<QString, Entry> m_index;
    // An index that could not be read nor moved aside is never saved over.
    bool m_indexHeld = false;
    // Trash moves under way, kept until they end.
    QList<shared_qobject_ptr<TrashTask>> m_trashing;
};
