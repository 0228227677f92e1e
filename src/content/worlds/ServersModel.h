#pragma once

#include "tasks/QObjectPtr.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QFileSystemWatcher>
#include <QList>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class ConcurrentTask;
namespace nbt {
class tag_compound;
}

// One server of an instance's servers.dat.
struct ServerListEntry {
    enum AcceptTextures : qint32 { Ask = 0, Always = 1, Never = 2 };

    ServerListEntry() = default;
    // std::bad_cast when "name", "ip" or "icon" is there but not a string.
    explicit ServerListEntry(const nbt::tag_compound& tag);
    // Writes those of the four keys this list edits whose field changed since it
    // was read (all four for a new entry); every other key stays as read.
    void serialize(nbt::tag_compound& tag) const;

    QString name;
    QString address;
    AcceptTextures acceptTextures = Ask;
    QByteArray icon;
    std::optional<int> onlinePlayers;

    // The entry as read, so a save keeps keys this list does not edit.
    std::shared_ptr<const nbt::tag_compound> original;
    // Tells rows apart for status results; never stored.
    quint64 id = 0;
};

// The saved multiplayer servers of one instance, kept in servers.dat in its game
// folder. Edits are written 5 s after the last change; a file this list cannot
// read is never overwritten.
class ServersModel : public QAbstractListModel {
    Q_OBJECT
public:
    ServersModel(const QString& gameFolder, QObject* parent);
    ~ServersModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void startObserving();
    void stopObserving();
    void lock();
    void unlock();
    void load();
    void scheduleSave();
    void updateWatcher();
    void queryServersStatus();

    ServerListEntry* serverAt(int row);
    int addServer(int position);
    bool removeServer(int row);
    bool moveUp(int row);
    bool moveDown(int row);
    void setName(int row, const QString& name);
    void setAddress(int row, const QString& address);
    void setAcceptTextures(int row, int value);

    bool isLoaded() const { return m_loaded; }
    bool isLocked() const { return m_locked; }
    bool isDirty() const { return m_dirty; }
    QString filePath() const;
    const QFileSystemWatcher& watcher() const { return m_watcher; }
    // The delay between the last change and the save; shortened in tests.
    void setSaveDelayForTests(int milliseconds) { m_saveTimer.setInterval(milliseconds); }
    // The time-out each status query gives a silent server; shortened in tests.
    void setPingTimeoutForTests(int milliseconds) { m_pingTimeout = milliseconds; }

public slots:
    void dirChanged(const QString& path);
    void fileChanged(const QString& path);
    void saveNow() { saveInternal(); }

private slots:
    void saveInternal();

private:
    // Reads the file again when it is not what the list last read or wrote.
    void reloadIfChangedOnDisk();
    template <class Setter>
    void editRow(int row, Setter setter);

    bool m_loaded = false;
    bool m_locked = false;
    bool m_observed = false;
    bool m_dirty = false;
    QString m_path;
    QList<ServerListEntry> m_servers;
    QFileSystemWatcher m_watcher;
    QTimer m_saveTimer;
    shared_qobject_ptr<ConcurrentTask> m_currentQueryTask;
    // Root entries other than "servers", kept for the next save.
    std::shared_ptr<const nbt::tag_compound> m_root;
    // The file as last read or written (nullopt: there was none).
    std::optional<QByteArray> m_lastKnownFile;
    quint64 m_nextId = 1;
    int m_pingTimeout = 10000;
};
