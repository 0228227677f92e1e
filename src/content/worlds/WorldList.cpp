/*
 * Keeps a table of the world folders in one saves folder, filled in two steps: reload() builds the
 * rows from a directory listing, then loadWorldsAsync() reads each world on the worker pool and
 * worldLoaded() swaps the finished record into its row. While watching, a change in the folder
 * leads through directoryChanged() back to reload(). The rows and the count of pending reads have
 * no lock, so callers must stay on the application's thread. Drops are installed directly in the
 * call, while the make methods return tasks that hold file locations, not row numbers.
 */
#include "content/worlds/WorldList.h"

#include "content/worlds/CopyWorldTask.h"
#include "content/worlds/DeleteWorldTask.h"
#include "content/worlds/InstallWorldTask.h"
#include "core/DirListing.h"
#include "core/FileSystem.h"
#include "instances/BaseInstance.h"
#include "core/WorkerPool.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileSystemWatcher>
#include <QLocale>
#include <QMimeData>
#include <QPointer>
#include <QTextDocument>
#include <QThreadPool>
#include <QUrl>

namespace {
// Bytes of a world on disk: a zip's size, or every file below a folder (no
// hidden entries, nothing inside linked folders); -1 when it is gone.
int64_t worldSize(const QFileInfo& file)
{
    // A file info made from the path alone, so the checks below ask the disk and not a cached
    // state.
    const QFileInfo here(file.absoluteFilePath());
    if (here.isFile() && here.suffix() == QLatin1String("zip"))
        return here.size();
    if (!here.isDir())
        return -1;
    int64_t total = 0;
    for (const QFileInfo& entry : DirListing(here.absoluteFilePath(), DirListing::IteratorFlag::Recursive |
                                                                         DirListing::IteratorFlag::FilesOnly |
                                                                         DirListing::IteratorFlag::ResolveSymlinks))
        total += entry.size();
    return total;
}

// Folder names and paths come from the user's disk; a tooltip that Qt would
// take for rich text shows them escaped instead (an <img> naming a FIFO
// would hang the window).
QString plainTooltip(const QString& text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text) : text;
}
} // namespace

// The rows stay empty until reload() or startWatching() is called.
WorldList::WorldList(const QString& savesFolder, BaseInstance* instance)
    : m_instance(instance), m_watcher(new QFileSystemWatcher(this)), m_savesDir(savesFolder)
{
    FS::ensureFolderPathExists(savesFolder);
    // Plain files are listed too, so that dropMimeData() recognises a dropped zip that already
    // lies here; reload() passes over them. The sort order set below becomes the row order.
    m_savesDir.setFilter(QDir::Dirs | QDir::Files | QDir::Readable | QDir::NoDotAndDotDot);
    m_savesDir.setSorting(QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &WorldList::directoryChanged);
}

WorldList::~WorldList() = default;

int WorldList::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row of this flat list, which has no children.
    return parent.isValid() ? 0 : int(m_worlds.size());
}

int WorldList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

// The symbolic link test comes first, so a world that is both linked and holds extra hard links
// gets the text with the canonical path. Without an instance the base path is empty.
QString WorldList::linkTooltip(const World& world) const
{
    const QString base = m_instance ? QFileInfo(m_instance->instanceRoot()).absoluteFilePath() : QString();
    if (world.isSymbolicLink(base))
        return tr("This world is symbolically linked from elsewhere. Editing it will also change the original.") +
               QLatin1Char('\n') + tr("Canonical Path: %1").arg(world.location().canonicalFilePath());
    if (world.hasExtraHardLinks())
        return tr("This world is hard linked elsewhere. Editing it will also change the original.");
    return world.folderName();
}

QVariant WorldList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_worlds.size())
        return {};
    const World& world = m_worlds[index.row()];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case NameColumn: return world.levelName();
        case GameModeColumn: return world.gameType().toTranslatedString();
        case LastPlayedColumn: return world.lastPlayed();
        case SizeColumn: return QLocale().formattedDataSize(world.sizeOnDisk(), 2, QLocale::DataSizeIecFormat);
        default: return {};
        }
    case Qt::ToolTipRole:
        return plainTooltip(column == NameColumn ? linkTooltip(world) : world.folderName());
    // Sizes sort by their byte count, because their display text would not: "10.00 KiB" comes
    // before "9.00 KiB" as text. The other columns sort by what they display.
    case SortKeyRole:
        if (column == SizeColumn)
            return QVariant::fromValue<qint64>(world.sizeOnDisk());
        return data(index, Qt::DisplayRole);
    case WorldRecordRole:
        // The pointer leads straight into m_worlds. It must not be kept, since a reload, a removed
        // row or a finished read replaces what it points to. The cast is there because the variant
        // carries a plain void pointer.
        return QVariant::fromValue<void*>(const_cast<World*>(&world));
    case FolderPathRole:
        return QDir::toNativeSeparators(m_savesDir.absoluteFilePath(world.folderName()));
    case SeedRole:
        return QVariant::fromValue<qint64>(world.seed());
    case LevelNameRole:
        return world.levelName();
    case LastPlayedRole:
        return world.lastPlayed();
    case SizeBytesRole:
        return QVariant::fromValue<qint64>(world.sizeOnDisk());
    case IconPathRole:
        return world.iconPath();
    case SymbolicLinkRole:
        return world.isSymbolicLink(m_instance ? QFileInfo(m_instance->instanceRoot()).absoluteFilePath() : QString());
    default:
        return {};
    }
}

QVariant WorldList::headerData(int section, Qt::Orientation, int role) const
{
    if (role == Qt::DisplayRole) {
        switch (section) {
        case NameColumn: return tr("Name");
        case GameModeColumn: return tr("Game Mode");
        case LastPlayedColumn: return tr("Last Played");
        case SizeColumn: return tr("Size");
        default: return {};
        }
    }
    if (role == Qt::ToolTipRole) {
        switch (section) {
        case NameColumn: return tr("The name of the world.");
        case GameModeColumn: return tr("Game mode of the world.");
        case LastPlayedColumn: return tr("Date and time the world was last played.");
        case SizeColumn: return tr("Size of the world on disk.");
        default: return {};
        }
    }
    return {};
}

// The invalid index stands for the empty space of a view; it accepts drops as well, so a world can
// be dropped into a list without rows.
Qt::ItemFlags WorldList::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags base = QAbstractListModel::flags(index);
    if (index.isValid())
        return base | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return base | Qt::ItemIsDropEnabled;
}

QStringList WorldList::mimeTypes() const
{
    return { QStringLiteral("text/uri-list") };
}

// Worlds leave as folder URLs; a zip or an invalid world is left out. Three selected rows with
// four columns arrive as 12 indexes and give three URLs. The caller owns the returned object.
QMimeData* WorldList::mimeData(const QModelIndexList& indexes) const
{
    QList<QUrl> urls;
    for (const QModelIndex& index : indexes) {
        // A view passes one index per column of each row: the first column counts.
        if (index.column() != 0 || index.row() < 0 || index.row() >= m_worlds.size())
            continue;
        const World& world = m_worlds[index.row()];
        if (!world.isValid() || !world.location().isDir())
            continue;
        const QString path = world.location().absoluteFilePath();
        qDebug() << path;
        urls.append(QUrl::fromLocalFile(path));
    }
    auto* data = new QMimeData();
    data->setUrls(urls);
    return data;
}

Qt::DropActions WorldList::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions WorldList::supportedDragActions() const
{
    return Qt::MoveAction;
}

bool WorldList::dropMimeData(const QMimeData* data, Qt::DropAction action, int, int, const QModelIndex&)
{
    if (action == Qt::IgnoreAction)
        return true;
    if (!data || !(action & supportedDropActions()) || !data->hasUrls())
        return false;
    // Each installed world changes the saves folder and would set off a reload of its own. With
    // the watcher off during the loop, the single reload inside startWatching() picks them all up.
    const bool wasWatching = m_watching;
    if (wasWatching)
        stopWatching();
    // The listing is taken once, before anything is installed, and must be fresh: QDir caches its
    // entries.
    m_savesDir.refresh();
    const QFileInfoList present = m_savesDir.entryInfoList();
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo source(url.toLocalFile());
        if (present.contains(source))
            continue; // already in this saves folder
        installWorld(source);
    }
    if (wasWatching)
        startWatching();
    return true;
}

// Asks the disk on each call, so a folder that was deleted or made unreadable after construction
// is noticed.
bool WorldList::isUsable() const
{
    const QFileInfo info(m_savesDir.absolutePath());
    return info.isDir() && info.isReadable();
}

bool WorldList::reload()
{
    // An unusable folder leaves the present rows as they are.
    if (!isUsable())
        return false;
    m_savesDir.refresh();
    QList<World> found;
    for (const QFileInfo& entry : m_savesDir.entryInfoList()) {
        if (!entry.isDir())
            continue;
        // The constructor alone decides whether the entry is a world; level data and size are
        // still unread when the row first appears.
        World world(entry);
        if (world.isValid())
            found.append(world);
    }
    // Rows may have come, gone or moved, so views are told to forget their indexes instead of
    // getting row by row changes.
    beginResetModel();
    m_worlds = found;
    endResetModel();
    loadWorldsAsync();
    return true;
}

void WorldList::loadWorldsAsync()
{
    for (int row = 0; row < m_worlds.size(); ++row) {
        // Only the path crosses threads: file infos share cached state.
        const QString path = m_worlds[row].location().absoluteFilePath();
        // The worker merely carries this guard along; it is tested in the queued call, on the
        // application's thread, where the list can't vanish between the test and the use.
        QPointer<WorldList> self(this);
        ++m_pendingLoads;
        workerPool()->start([self, path, row] {
            const QFileInfo file(path);
            World loaded(file);
            loaded.load();
            loaded.setSize(worldSize(file));
            // The result is handled on the application's thread, only while the list exists.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, path, row, loaded] {
                    if (self)
                        self->worldLoaded(row, QFileInfo(path), loaded);
                },
                Qt::QueuedConnection);
        });
    }
}

void WorldList::worldLoaded(int row, const QFileInfo& file, const World& loaded)
{
    // Counted down even when the result is dropped below, or worldsLoaded() would never be
    // emitted.
    --m_pendingLoads;
    // The list may have changed since the read began. If B was read for row 1 and a reload has
    // since put a new folder A there, the paths differ and the old result is dropped; the reload
    // has started its own read of B for row 2.
    if (row < m_worlds.size() && m_worlds[row].location() == file) {
        m_worlds[row] = loaded;
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    // Reads of older reloads count too: with 2 still running, a reload of 3 worlds makes 5, and
    // the signal waits for the fifth.
    if (m_pendingLoads == 0)
        emit worldsLoaded();
}

void WorldList::startWatching()
{
    if (m_watching)
        return;
    // Runs even if the watch can't be set up below, so the rows are filled either way. A failed
    // addPath() leaves m_watching false, and a later call tries again.
    reload();
    const QString path = m_savesDir.absolutePath();
    m_watching = m_watcher->addPath(path);
    qDebug() << (m_watching ? "Started watching" : "Failed to start watching") << path;
}

void WorldList::stopWatching()
{
    if (!m_watching)
        return;
    const QString path = m_savesDir.absolutePath();
    m_watching = !m_watcher->removePath(path);
    qDebug() << (m_watching ? "Failed to stop watching" : "Stopped watching") << path;
}

void WorldList::directoryChanged(const QString&)
{
    reload();
}

// Copies or unpacks within the call, so a large world blocks the caller; makeInstallWorldTask()
// gives a task instead. An invalid source is skipped.
void WorldList::installWorld(const QFileInfo& source)
{
    qDebug() << "installing:" << source.absoluteFilePath();
    World world(source);
    if (world.isValid())
        world.install(m_savesDir.absolutePath());
}

bool WorldList::resetIcon(int row)
{
    if (row < 0 || row >= m_worlds.size())
        return false;
    if (!m_worlds[row].resetIcon())
        return false;
    // Just the icon path of the first column has changed, so views need not refresh the rest of
    // the row.
    emit dataChanged(index(row, 0), index(row, 0), { IconPathRole });
    return true;
}

// Takes a row out of the model without touching the disk. The world is looked up by path, because
// its row number may have shifted since the caller learned it; false means it is no longer listed.
bool WorldList::removeWorldRow(const QFileInfo& file)
{
    const QString path = file.absoluteFilePath();
    for (int row = 0; row < m_worlds.size(); ++row) {
        if (m_worlds[row].location().absoluteFilePath() == path) {
            beginRemoveRows({}, row, row);
            m_worlds.removeAt(row);
            endRemoveRows();
            emit changed();
            return true;
        }
    }
    return false;
}

std::unique_ptr<InstallWorldTask> WorldList::makeInstallWorldTask(const QFileInfo& source)
{
    return std::make_unique<InstallWorldTask>(this, source, m_savesDir.absolutePath());
}

// Null for a row outside the list, so the result needs a check. The location is taken now, and a
// later reload can't turn the task to another world.
std::unique_ptr<CopyWorldTask> WorldList::makeCopyWorldTask(int row, const QString& newName)
{
    if (row < 0 || row >= m_worlds.size())
        return nullptr;
    return std::make_unique<CopyWorldTask>(this, m_worlds[row].location(), m_savesDir.absolutePath(), newName);
}

std::unique_ptr<CopyWorldTask> WorldList::makeAddFolderTask(const QFileInfo& folder)
{
    // The empty name asks for no renaming.
    return std::make_unique<CopyWorldTask>(this, folder, m_savesDir.absolutePath(), QString());
}

std::unique_ptr<DeleteWorldTask> WorldList::makeDeleteWorldTask(int row)
{
    if (row < 0 || row >= m_worlds.size())
        return nullptr;
    return std::make_unique<DeleteWorldTask>(this, m_worlds[row].location(), m_worlds[row].levelName());
}
