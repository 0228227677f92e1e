#pragma once

#include "core/TrashTask.h"
#include "tasks/Task.h"
#include "auth/MinecraftAccount.h"
#include "shell/SkinModel.h"

#include <QAbstractListModel>
#include <QDir>
#include <QFileSystemWatcher>
#include <QList>

class InstanceServices;

// The skins folder as a list of skins, with their arm model, cape and address
// kept in the folder's "index.json". Rows follow the folder; a committed edit
// renames a skin; files dropped on a view are installed.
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
    // Reads the folder again now (the watcher does it on changes).
    void refresh();

signals:
    void skinRenamed(const QString& from, const QString& to);

private:
    void loadIndex();
    // Drops the skin's row and index entry once its file is gone.
    void forgetSkin(const QString& name);

    Services m_services;
    QDir m_dir;
    MinecraftAccountPtr m_account;
    QList<SkinModel> m_skins;
    QFileSystemWatcher m_watcher;
    // Model, cape and address by skin name, as "index.json" holds them.
    struct Entry {
        QString capeId;
        QString url;
        SkinModel::Model model = SkinModel::Model::CLASSIC;
    };
    QHash<QString, Entry> m_index;
    // Trash moves under way, kept until they end.
    QList<shared_qobject_ptr<TrashTask>> m_trashing;
};
