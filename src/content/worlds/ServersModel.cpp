/*
 * Turns servers.dat into an editable three-column table and back. load() parses the file into
 * entries that keep their original tag, the setters change those entries and start a timer, and
 * saveInternal() merges changed fields into copies of the original tags. m_loaded gates that
 * write, so a failed load cannot replace the file. lock() writes pending edits and refuses new
 * ones until unlock(), which looks for changes made on disk meanwhile. Status queries run beside
 * this and find their rows by id.
 */
#include "content/worlds/ServersModel.h"

#include "content/worlds/ServerAddress.h"
#include "content/worlds/ServerPingTask.h"
#include "core/FileParseCache.h"
#include "core/FileSystem.h"
#include "core/StaleTempFiles.h"
#include "core/UnsavedFiles.h"
#include "core/settings/SettingsObject.h"
#include "tasks/ConcurrentTask.h"
#include "instances/InstanceServices.h"
#include "libraries/nbt/nbt_tags.h"

#include <QDebug>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QPointer>

#include <sstream>

namespace {
// servers.dat is small; a larger file is not read (and so never overwritten).
constexpr qsizetype kMaxServersFileSize = qsizetype(32) << 20;

// A string value's text up to its first NUL; std::bad_cast for another type.
QString textOf(const nbt::value& val)
{
    const std::string& bytes = val.asString();
    return QString::fromUtf8(bytes.c_str());
}

struct FileState {
    bool readable = false;
    std::optional<QByteArray> bytes; // nullopt: no file
};

// Tells three cases apart: no file (readable, no bytes), a file that was read (readable, with
// bytes that may be empty) and one that cannot be opened or is too large (not readable). A file of
// exactly 32 MiB is still read.
FileState readServersFile(const QString& path)
{
    FileState state;
    if (!QFileInfo::exists(path)) {
        state.readable = true;
        return state;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxServersFileSize)
        return state;
    state.bytes = file.readAll();
    state.readable = true;
    return state;
}
} // namespace

// ServerListEntry

namespace {
// The fields this list shows, as read from one entry.
void readFields(const nbt::tag_compound& tag, ServerListEntry& entry)
{
    // A missing name or address reads as empty text, as the game reads it.
    if (tag.hasKey("name"))
        entry.name = textOf(tag.valueAt("name"));
    if (tag.hasKey("ip"))
        entry.address = textOf(tag.valueAt("ip"));
    if (tag.hasKey("icon") && tag.valueAt("icon"))
        entry.icon = QByteArray::fromBase64(textOf(tag.valueAt("icon")).toLatin1());
    // Only a Byte sets the field: 0 gives Never, any other value Always. Without one it keeps its
    // Ask default, which serialize() in turn stores by leaving the key out.
    if (tag.hasKey("acceptTextures", nbt::tag_type::Byte))
        entry.acceptTextures = tag.valueAt("acceptTextures").asInt8() == 0 ? ServerListEntry::Never : ServerListEntry::Always;
}
} // namespace

// The copied tag is the baseline serialize() later compares with. An exception from here ends the
// parsing in load(), so one malformed entry rejects the whole file.
ServerListEntry::ServerListEntry(const nbt::tag_compound& tag) : original(std::make_shared<nbt::tag_compound>(tag))
{
    readFields(tag, *this);
}

void ServerListEntry::serialize(nbt::tag_compound& tag) const
{
    // A key is written only when its field differs from what was read, so
    // whatever the list cannot represent (text after a NUL, an Int
    // acceptTextures, another value type) stays as the file had it.
    ServerListEntry asRead;
    if (original)
        readFields(*original, asRead);
    const bool isNew = !original;
    // Trimming applies only to a changed field and only on the way out: a name edited to " Home "
    // is saved as "Home", while padding already in the file stays.
    if (isNew || name != asRead.name)
        tag.put("name", nbt::value(name.trimmed().toStdString()));
    if (isNew || address != asRead.address)
        tag.put("ip", nbt::value(address.trimmed().toStdString()));
    if (isNew || icon != asRead.icon) {
        if (!icon.isEmpty())
            tag.put("icon", nbt::value(icon.toBase64().toStdString()));
        else
            tag.erase("icon");
    }
    if (isNew || acceptTextures != asRead.acceptTextures) {
        if (acceptTextures != Ask)
            tag.put("acceptTextures", nbt::value(std::int8_t(acceptTextures == Always ? 1 : 0)));
        else
            tag.erase("acceptTextures");
    }
}

// ServersModel

ServersModel::ServersModel(const QString& gameFolder, QObject* parent) : QAbstractListModel(parent), m_path(gameFolder)
{
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &ServersModel::fileChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &ServersModel::dirChanged);
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(5000);
    connect(&m_saveTimer, &QTimer::timeout, this, &ServersModel::saveInternal);
}

ServersModel::~ServersModel() = default;

QString ServersModel::filePath() const
{
    return FS::combinePath(m_path, QStringLiteral("servers.dat"));
}

int ServersModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_servers.size());
}

int ServersModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant ServersModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_servers.size() || index.column() < 0 || index.column() > 2)
        return {};
    const ServerListEntry& entry = m_servers[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0: return entry.name;
        case 1: return entry.address;
        default: return entry.onlinePlayers ? QVariant(*entry.onlinePlayers) : QVariant(QStringLiteral("..."));
        }
    case Qt::DecorationRole:
        if (index.column() != 0)
            return {};
        if (!entry.icon.isEmpty()) {
            QPixmap pixmap;
            if (pixmap.loadFromData(entry.icon))
                return QIcon(pixmap);
        }
        return QIcon::fromTheme(QStringLiteral("unknown_server"));
    case Qt::UserRole:
        if (index.column() != 0)
            return {};
        // The pointer aims into m_servers, so an insertion, removal or reload can leave it
        // dangling. Changes made through it raise no dataChanged and schedule no save.
        return QVariant::fromValue<void*>(const_cast<ServerListEntry*>(&entry));
    default:
        return {};
    }
}

QVariant ServersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section < 0 || section > 2)
        return {};
    if (role != Qt::DisplayRole)
        return QAbstractListModel::headerData(section, orientation, role);
    switch (section) {
    case 0: return tr("Name");
    case 1: return tr("Address");
    default: return tr("Online");
    }
}

void ServersModel::startObserving()
{
    if (m_observed)
        return;
    m_observed = true;
    // Without a successful load so far the file is read in full; otherwise only changed bytes
    // cause a reload, which spares the views a model reset.
    if (!m_loaded)
        load();
    else
        reloadIfChangedOnDisk();
    updateWatcher();
}

void ServersModel::stopObserving()
{
    if (!m_observed)
        return;
    m_observed = false;
    updateWatcher();
}

void ServersModel::lock()
{
    if (m_locked)
        return;
    // Pending edits go to disk before the folder can be watched, because a change seen there runs
    // load(), which drops unsaved edits.
    if (m_dirty)
        saveInternal();
    m_locked = true;
    updateWatcher();
}

void ServersModel::unlock()
{
    if (!m_locked)
        return;
    m_locked = false;
    updateWatcher();
    // The game may have added servers while it ran.
    reloadIfChangedOnDisk();
}

void ServersModel::reloadIfChangedOnDisk()
{
    // Whole contents are compared, so the list's own write, recorded in m_lastKnownFile, does not
    // count as a change. A missing file (nullopt) differs from an empty one, and an unreadable
    // file goes to load() too, which then marks the list as not loaded.
    const FileState state = readServersFile(filePath());
    if (!state.readable || state.bytes != m_lastKnownFile)
        load();
}

void ServersModel::load()
{
    // What the file holds replaces unsaved edits; stopping the timer keeps their save from firing
    // after the reload.
    m_dirty = false;
    m_saveTimer.stop();
    FS::removeStaleTempFiles(filePath());
    // The views are reset whatever the outcome. After a failure the old rows are still there, but
    // m_loaded is false and blocks saving them.
    beginResetModel();
    const FileState state = readServersFile(filePath());
    bool ok = false;
    if (state.readable && !state.bytes) {
        // Only a missing file is an empty list.
        m_servers.clear();
        m_root.reset();
        ok = true;
    } else if (state.readable) {
        try {
            nbt::io::memory_istream is(state.bytes->constData(), static_cast<std::size_t>(state.bytes->size()));
            auto [name, root] = nbt::io::readCompound(is, nbt::endian::big);
            if (!name.empty())
                throw std::invalid_argument("the root tag has a name");
            const auto& list = root->valueAt("servers").get().as<nbt::tag_list>();
            QList<ServerListEntry> entries;
            for (const nbt::value& element : list) {
                ServerListEntry entry(element.get().as<nbt::tag_compound>());
                // A reload hands out new ids, so results of pings begun before it match no row.
                entry.id = m_nextId++;
                entries.append(entry);
            }
            // `list` refers into `root`, so the key is erased only after the entries have copied
            // their tags. The members are assigned last, so an exception above leaves them
            // untouched.
            root->erase("servers");
            m_root = std::move(root);
            m_servers = entries;
            ok = true;
        } catch (const std::exception& e) {
            qWarning() << "Failed to read the server list" << filePath() << ":" << e.what();
        }
    }
    m_loaded = ok;
    if (ok)
        m_lastKnownFile = state.bytes;
    endResetModel();
}

void ServersModel::scheduleSave()
{
    if (!m_loaded) {
        qDebug() << "Server list should never save if it didn't successfully load, path:" << m_path;
        return;
    }
    if (!m_dirty) {
        m_dirty = true;
        qDebug() << "Server list save is scheduled for" << m_path;
    }
    // Starting a running timer restarts it, so each edit postpones the write: with the 5 s delay,
    // edits at 0 s and 3 s are saved together at 8 s.
    m_saveTimer.start();
}

void ServersModel::saveInternal()
{
    // Cleared first, because the failure path below calls scheduleSave(), which sets it again and
    // restarts the timer. A save that keeps failing is thus retried after each delay.
    m_dirty = false;
    m_saveTimer.stop();
    if (!m_loaded) {
        // An unreadable file keeps its bytes; an empty list never replaces it.
        qDebug() << "Server list should never save if it didn't successfully load, path:" << m_path;
        return;
    }
    const QString path = filePath();
    qDebug() << "Server list about to be saved to" << path;
    bool ok = false;
    QByteArray bytes;
    QString failure = path + QStringLiteral(" could not be saved");
    try {
        nbt::tag_compound root = m_root ? *m_root : nbt::tag_compound();
        nbt::tag_list list;
        for (const ServerListEntry& entry : m_servers) {
            // Each save starts again from the tag as read, not as last written: a name changed
            // from "A" to "B", saved and changed back counts as unchanged and keeps the original
            // "A".
            nbt::tag_compound tag = entry.original ? *entry.original : nbt::tag_compound();
            entry.serialize(tag);
            list.pushBack(nbt::value(std::move(tag)));
        }
        root.put("servers", nbt::value(std::move(list)));
        if (FS::ensureFilePathExists(path)) {
            // Encoding goes to memory first, so an exception or stream error leaves the file on
            // disk as it was.
            std::ostringstream os;
            nbt::io::writeTag("", root, os, nbt::endian::big);
            const std::string written = os.str();
            bytes = QByteArray(written.data(), static_cast<qsizetype>(written.size()));
            if (os.good()) {
                const auto saved = FS::write(path, bytes);
                ok = saved.has_value();
                if (!saved)
                    failure = saved.error();
            }
        }
    } catch (const std::exception& e) {
        qWarning() << "Failed to write the server list:" << e.what();
    }
    if (!ok) {
        qDebug() << "Failed to save server list:" << path << "Will try again.";
        UnsavedFiles::get()->failed(path, failure);
        scheduleSave();
        return;
    }
    UnsavedFiles::get()->saved(path);
    m_lastKnownFile = bytes;
    // Readers that keep parsed server lists read this one afresh.
    FileParseCacheBase::forgetFile(path);
}

void ServersModel::updateWatcher()
{
    // The folder is watched only while the list is both observed and locked. Asking the watcher
    // for its present state lets this run after any flag change and act only when something has to
    // be added or removed.
    const bool watching = m_watcher.directories().contains(m_path);
    if (m_observed && m_locked) {
        if (!watching) {
            qWarning() << "Will watch" << m_path;
            if (!m_watcher.addPath(m_path))
                qWarning() << "Failed to start watching" << m_path;
        }
    } else if (watching) {
        qWarning() << "Will stop watching" << m_path;
        if (!m_watcher.removePath(m_path))
            qWarning() << "Failed to stop watching" << m_path;
    }
}

void ServersModel::dirChanged(const QString& path)
{
    qDebug() << "Changed:" << path;
    // The signal names the folder, not the file that changed, so the list is read again each time.
    load();
}

void ServersModel::fileChanged(const QString& path)
{
    qDebug() << "Changed:" << path;
}

void ServersModel::queryServersStatus()
{
    if (m_currentQueryTask) {
        m_currentQueryTask->abort();
        qDebug() << "Aborted previous server query task";
    }
    int limit = 10;
    if (SettingsObject* settings = InstanceServices::get()->settings()) {
        // An unset, non-numeric or non-positive setting leaves the limit at 10.
        const QVariant configured = settings->get(QStringLiteral("NumberOfConcurrentTasks"));
        if (configured.isValid() && configured.toInt() > 0)
            limit = configured.toInt();
    }
    auto* task = new ConcurrentTask(QStringLiteral("Query servers status"), limit);
    m_currentQueryTask = shared_qobject_ptr<ConcurrentTask>(task);
    // Becomes null once the task is deleted, so a late callback cannot mistake a reused address
    // for the current query.
    QPointer<ConcurrentTask> query(task);
    for (int row = 0; row < m_servers.size(); ++row) {
        ServerListEntry& entry = m_servers[row];
        entry.onlinePlayers.reset();
        emit dataChanged(index(row, 0), index(row, 2));
        const ServerAddress address = ServerAddress::split(entry.address);
        auto ping = shared_qobject_ptr<ServerPingTask>(new ServerPingTask(address.host, address.port));
        ping->setTimeout(m_pingTimeout);
        task->addTask(ping);
        // Rows can move or vanish while a ping runs, so the callback carries the entry's id. If
        // the entry with id 3 moves from row 2 to row 1 meanwhile, its count lands in row 1.
        const quint64 id = entry.id;
        ServerPingTask* pinger = ping.get();
        connect(pinger, &Task::finished, this, [this, id, pinger, query] {
            // A replaced query's results are dropped, and so are those of removed rows.
            if (!query || query.data() != m_currentQueryTask.get())
                return;
            for (int at = 0; at < m_servers.size(); ++at) {
                if (m_servers[at].id == id) {
                    m_servers[at].onlinePlayers = pinger->onlinePlayers;
                    emit dataChanged(index(at, 0), index(at, 2));
                    return;
                }
            }
        });
    }
    task->start();
}

ServerListEntry* ServersModel::serverAt(int row)
{
    if (row < 0 || row >= m_servers.size())
        return nullptr;
    return &m_servers[row];
}

int ServersModel::addServer(int position)
{
    if (m_locked)
        return -1;
    // A position outside the list means append: with three rows, -1 and 7 both insert at row 3.
    // The entry has no original tag, which makes serialize() treat it as new.
    if (position < 0 || position >= m_servers.size())
        position = int(m_servers.size());
    ServerListEntry entry;
    entry.name = QObject::tr("Minecraft Server");
    entry.id = m_nextId++;
    beginInsertRows({}, position, position);
    m_servers.insert(position, entry);
    endInsertRows();
    scheduleSave();
    return position;
}

bool ServersModel::removeServer(int row)
{
    if (m_locked || row < 0 || row >= m_servers.size())
        return false;
    beginRemoveRows({}, row, row);
    m_servers.removeAt(row);
    endRemoveRows();
    return true;
}

bool ServersModel::moveUp(int row)
{
    if (m_locked || row <= 0 || row >= m_servers.size())
        return false;
    beginMoveRows({}, row, row, {}, row - 1);
    m_servers.swapItemsAt(row - 1, row);
    endMoveRows();
    scheduleSave();
    return true;
}

bool ServersModel::moveDown(int row)
{
    if (m_locked || row < 0 || row >= m_servers.size() - 1)
        return false;
    // Qt takes the target as the row to insert before, counted before the move. Moving row 0 of A,
    // B, C down therefore passes 2 (before C), and the swap gives B, A, C; a target of row + 1
    // would mean no move and be refused. Moving up needs no such extra step.
    beginMoveRows({}, row, row, {}, row + 2);
    m_servers.swapItemsAt(row, row + 1);
    endMoveRows();
    scheduleSave();
    return true;
}

// The common path of the setters: `setter` stores the new value and returns whether it differed
// from the old. An equal value raises no signal and schedules no save; a locked list or a row out
// of range changes nothing.
template <class Setter>
void ServersModel::editRow(int row, Setter setter)
{
    if (m_locked || row < 0 || row >= m_servers.size())
        return;
    if (!setter(m_servers[row]))
        return;
    emit dataChanged(index(row, 0), index(row, 2));
    scheduleSave();
}

void ServersModel::setName(int row, const QString& name)
{
    editRow(row, [&](ServerListEntry& entry) { return std::exchange(entry.name, name) != name; });
}

void ServersModel::setAddress(int row, const QString& address)
{
    editRow(row, [&](ServerListEntry& entry) { return std::exchange(entry.address, address) != address; });
}

void ServersModel::setAcceptTextures(int row, int value)
{
    editRow(row, [&](ServerListEntry& entry) {
        const auto wanted = static_cast<ServerListEntry::AcceptTextures>(value);
        return std::exchange(entry.acceptTextures, wanted) != wanted;
    });
}
