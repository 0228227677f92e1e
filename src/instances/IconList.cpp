/*
 * Holds the instance icons as a flat Qt list model, merging built-in icons with the image files of
 * a watched folder. Each row is one key and can have an image from several sources, so a user's
 * file joins the built-in row of the same key instead of making a second one. directoryChanged()
 * compares the folder with the rows and adds or removes files, while fileChanged() only refreshes
 * an image. Installing, deleting and trashing icons touch only the files on disk; the rows follow
 * when the watcher reports the folder change. m_keyIndex maps each key to its row and has to be
 * kept in step with m_icons.
 */
#include "instances/IconList.h"

#include "core/FileSystem.h"
#include "core/settings/SettingsObject.h"
#include "instances/InstanceServices.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMimeData>
#include <QPixmap>
#include <QSet>
#include <QUrl>

namespace {

// JPEG files go through a pixmap; everything else is read lazily by the icon.
QIcon loadIconFile(const QString& path)
{
    QIcon icon;
    if (path.endsWith(QLatin1String(".jpg")) || path.endsWith(QLatin1String(".jpeg")))
        icon.addPixmap(QPixmap(path), QIcon::Normal, QIcon::Off);
    else
        icon.addFile(path, QSize(), QIcon::Normal, QIcon::Off);
    return icon;
}

// An icon over a file that cannot be read is not null with Qt's pixmap engine,
// and the SVG engine lists no sizes at all, so draw it once to tell.
bool drawable(const QIcon& icon)
{
    return !icon.isNull() && !icon.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off).isNull();
}

} // namespace

// Built-in icons go in before the folder is scanned, so that a file with the same key finds their
// row. The final directoryChanged() call does the first scan and also starts the watching.
IconList::IconList(const QStringList& builtinPaths, const QString& path, QObject* parent) : QAbstractListModel(parent)
{
    // A name present in several size folders is one key.
    QSet<QString> builtinNames;
    for (const QString& folder : builtinPaths) {
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo& entry : entries)
            builtinNames.insert(entry.completeBaseName());
    }
    for (const QString& name : std::as_const(builtinNames))
        addBuiltinIcon(name);

    // Deferred deletion: the list may go away inside one of the watcher's signals.
    m_watcher = std::shared_ptr<QFileSystemWatcher>(new QFileSystemWatcher(),
                                                    [](QFileSystemWatcher* watcher) { watcher->deleteLater(); });
    // The signal's path is ignored because it can be a watched subfolder. Passed on, it would be
    // taken for a new icon folder. Reading the setting again also picks up a changed location.
    connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, this, [this](const QString&) {
        // Without global settings (tests, tools) the current folder is rescanned.
        SettingsObject* settings = InstanceServices::get()->settings();
        const QVariant configured = settings ? settings->get(QStringLiteral("IconsDir")) : QVariant();
        directoryChanged(configured.isValid() ? configured.toString() : m_iconFolder.absolutePath());
    });
    connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, this, &IconList::fileChanged);

    directoryChanged(path);
}

IconList::~IconList() = default;

// Adds a built-in image to the key's row, or appends a row whose display name is the key itself.
void IconList::addBuiltinIcon(const QString& key)
{
    const auto found = m_keyIndex.constFind(key);
    if (found != m_keyIndex.cend()) {
        const int row = found.value();
        m_icons[row].replace(IconSourceType::BuiltIn, key);
        emit dataChanged(index(row), index(row));
        return;
    }
    InstanceIcon icon;
    icon.key = key;
    icon.displayName = key;
    icon.replace(IconSourceType::BuiltIn, key);
    const int row = static_cast<int>(m_icons.size());
    beginInsertRows(QModelIndex(), row, row);
    m_icons.append(icon);
    m_keyIndex.insert(key, row);
    endInsertRows();
}

// Returns false and leaves the list as it was when the image cannot be drawn. The name is used
// only for a new row; an existing one keeps the name it has.
bool IconList::addIcon(const QString& key, const QString& name, const QString& path, IconSourceType source)
{
    const QIcon image = loadIconFile(path);
    if (!drawable(image))
        return false;

    const int existing = exactIndex(key);
    if (existing >= 0) {
        m_icons[existing].replace(source, image, path);
        emit dataChanged(index(existing), index(existing));
        return true;
    }
    InstanceIcon icon;
    icon.key = key;
    icon.displayName = name;
    icon.replace(source, image, path);
    // The size before the append is the index of the new row, as beginInsertRows() and the key
    // index both need it.
    const int row = static_cast<int>(m_icons.size());
    beginInsertRows(QModelIndex(), row, row);
    m_icons.append(icon);
    m_keyIndex.insert(key, row);
    endInsertRows();
    return true;
}

// Needed after a removal, since the later rows move up: with row 2 of 0 to 4 gone, the old rows 3
// and 4 become 2 and 3.
void IconList::reindex()
{
    m_keyIndex.clear();
    for (int row = 0; row < m_icons.size(); ++row)
        m_keyIndex.insert(m_icons[row].key, row);
}

// Serves the first scan, a change of folder and each change the watcher reports. It may be called
// again for the same folder, and then acts only on the differences.
void IconList::directoryChanged(const QString& path)
{
    const QDir requested(path);
    // A default QDir stands for the current directory, so comparing paths alone could miss the
    // first call; m_hasFolder makes sure the watching starts then.
    if (!m_hasFolder || requested.absolutePath() != m_iconFolder.absolutePath()) {
        m_hasFolder = true;
        m_iconFolder = requested;
        m_iconFolder.refresh();
        if (m_watching)
            stopWatching();
        startWatching();
    }

    // With no folder and no way to make one, the rows stay as they are.
    if (!m_iconFolder.exists() && !FS::ensureFolderPathExists(m_iconFolder.absolutePath()))
        return;

    m_iconFolder.refresh();
    const QStringList listed = listIconFiles();
    const QSet<QString> newSet(listed.cbegin(), listed.cend());
    // The files the rows show now, as absolute paths, to match the form listIconFiles() returns.
    // Built-in images are left out, or they would be seen as removed files.
    QSet<QString> currentSet;
    for (const InstanceIcon& icon : std::as_const(m_icons)) {
        if (icon.has(IconSourceType::File))
            currentSet.insert(QFileInfo(icon.images[static_cast<std::size_t>(IconSourceType::File)].filename).absoluteFilePath());
    }

    // With a.png and b.png shown and b.png and c.png on disk, a.png is removed and c.png added.
    // b.png is in neither set; a change of its content comes through fileChanged().
    const QSet<QString> removed = currentSet - newSet;
    const QSet<QString> added = newSet - currentSet;

    for (const QString& removedPath : removed) {
        qDebug() << "Removing icon" << removedPath;
        // After a change of folder the path lies outside the new one, but the key depends only on
        // the file name, so it still finds the row.
        const QString key = iconKey(removedPath);
        const int row = exactIndex(key);
        if (row < 0)
            continue;
        m_icons[row].remove(IconSourceType::File);
        // A row goes only when no source is left. Otherwise it stays with its remaining image and
        // is just redrawn.
        if (m_icons[row].type() == IconSourceType::None) {
            beginRemoveRows(QModelIndex(), row, row);
            m_icons.removeAt(row);
            endRemoveRows();
            reindex();
        } else {
            emit dataChanged(index(row), index(row));
        }
        m_watcher->removePath(removedPath);
        emit iconUpdated(key);
    }

    for (const QString& addedPath : added) {
        qDebug() << "Adding icon" << addedPath;
        const QString key = iconKey(addedPath);
        // A file that cannot be drawn is neither watched nor announced. As no row shows it, the
        // next scan finds it in the added set and tries again.
        if (addIcon(key, iconDisplayName(addedPath), addedPath, IconSourceType::File)) {
            m_watcher->addPath(addedPath);
            emit iconUpdated(key);
        }
    }
}

void IconList::fileChanged(const QString& path)
{
    qDebug() << "Checking icon" << path;
    // A deleted file is left to directoryChanged(), which takes the image off its row.
    if (!QFileInfo::exists(path))
        return;
    const QString key = iconKey(path);
    const int row = exactIndex(key);
    // Only a row that shows a file has a file image to refresh.
    if (row < 0 || !m_icons[row].has(IconSourceType::File))
        return;
    const QIcon image = loadIconFile(path);
    // A file caught half written may not be drawable; the row then keeps the image it had.
    if (!drawable(image))
        return;
    m_icons[row].images[static_cast<std::size_t>(IconSourceType::File)].icon = image;
    emit dataChanged(index(row), index(row));
    emit iconUpdated(key);
}

// Lists the folder and its direct subfolders, no deeper. Suffixes are not checked here: addIcon()
// decides by drawing the image.
QStringList IconList::listIconFiles() const
{
    QStringList files;
    const QFileInfoList entries = m_iconFolder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            const QFileInfoList inner = QDir(entry.absoluteFilePath()).entryInfoList(QDir::Files, QDir::Name);
            for (const QFileInfo& file : inner)
                files.append(file.absoluteFilePath());
        } else {
            files.append(entry.absoluteFilePath());
        }
    }
    return files;
}

void IconList::startWatching()
{
    const QString path = m_iconFolder.absolutePath();
    // QFileSystemWatcher cannot watch a path that does not exist, so the folder is made first.
    FS::ensureFolderPathExists(path);
    m_watching = watchIconFolder(path);
    if (m_watching)
        qDebug() << "Started watching" << path;
    else
        qDebug() << "Failed to start watching" << path;
}

void IconList::stopWatching()
{
    const QStringList files = m_watcher->files();
    // QFileSystemWatcher warns when it is given an empty list, hence the two checks.
    if (!files.isEmpty())
        m_watcher->removePaths(files);
    const QStringList folders = m_watcher->directories();
    if (!folders.isEmpty())
        m_watcher->removePaths(folders);
    m_watching = false;
}

// True when at least one folder could be watched. Subfolders need a watch of their own, because a
// directory watch does not report changes further down.
bool IconList::watchIconFolder(const QString& path)
{
    const QDir folder(path);
    if (!folder.exists())
        return false;
    bool any = m_watcher->addPath(path);
    const QFileInfoList subfolders = folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    // addPath() stands first so that it runs for each subfolder; with the operands swapped, ||
    // would skip it after the first success.
    for (const QFileInfo& subfolder : subfolders)
        any = m_watcher->addPath(subfolder.absoluteFilePath()) || any;
    return any;
}

// The subfolder and the last suffix are dropped: "packs/foo.bar.png" gives "foo.bar".
QString IconList::iconKey(const QString& path) const
{
    return QFileInfo(m_iconFolder.relativeFilePath(path)).completeBaseName();
}

QString IconList::iconDisplayName(const QString& path) const
{
    const QFileInfo relative(m_iconFolder.relativeFilePath(path));
    const QString folder = relative.path();
    // QFileInfo::path() gives "." for a file directly in the icon folder, which needs no prefix. A
    // file "packs/foo.png" is shown as "packs » foo".
    if (folder == QLatin1String("."))
        return relative.completeBaseName();
    QString name = folder + QLatin1Char('/') + relative.completeBaseName();
    name.replace(QLatin1Char('/'), QStringLiteral(" \u00bb "));
    return name;
}

// The row of the key as written, or -1 when there is none. Code that changes rows uses this,
// without the alias of getIconIndex().
int IconList::exactIndex(const QString& key) const
{
    return m_keyIndex.value(key, -1);
}

// The key "default" is an alias for "grass"; lookups through icon() follow it too.
int IconList::getIconIndex(const QString& key) const
{
    return exactIndex(key == QLatin1String("default") ? QStringLiteral("grass") : key);
}

// The pointer leads into m_icons, so it must not be kept across a change of the list. Null when
// the key is unknown.
const InstanceIcon* IconList::icon(const QString& key) const
{
    const int row = getIconIndex(key);
    return row < 0 ? nullptr : &m_icons[row];
}

// An unknown key gets the "grass" icon, and a null icon if that is not in the list either.
QIcon IconList::getIcon(const QString& key) const
{
    if (const InstanceIcon* found = icon(key))
        return found->icon();
    if (const InstanceIcon* fallback = icon(QStringLiteral("grass")))
        return fallback->icon();
    return {};
}

bool IconList::iconFileExists(const QString& key) const
{
    const InstanceIcon* found = icon(key);
    return found && found->has(IconSourceType::File);
}

// The folder that holds the key's file, which may be a subfolder. A key without a file gets the
// icon folder itself.
QString IconList::iconDirectory(const QString& key) const
{
    for (const InstanceIcon& icon : m_icons) {
        if (icon.key == key && icon.has(IconSourceType::File))
            return QFileInfo(icon.images[static_cast<std::size_t>(IconSourceType::File)].filename).absolutePath();
    }
    return getDirectory();
}

QString IconList::getDirectory() const
{
    return m_iconFolder.absolutePath();
}

// Copies a readable regular file with an accepted suffix into the icon folder; anything else is
// passed over. The row appears once the watcher reports the new file.
void IconList::installIcon(const QString& file, const QString& name)
{
    const QFileInfo source(file);
    if (!source.isReadable() || !source.isFile())
        return;
    if (!isAcceptedIconSuffix(source.suffix()))
        return;
    const QString targetName = name.isEmpty() ? source.fileName() : name;
    // The name may come from the caller, so a combination that safeCombinePath() refuses is logged
    // and nothing is copied.
    const auto target = FS::safeCombinePath(m_iconFolder.absolutePath(), targetName);
    if (!target) {
        qWarning() << "Installing icon to list -" << target.error();
        return;
    }
    // QFile::copy never overwrites; replacing an icon means deleting it first.
    QFile::copy(file, *target);
}

void IconList::installIcons(const QStringList& files)
{
    for (const QString& file : files)
        installIcon(file, QString());
}

// False for an unknown key and for an icon with only a built-in image, since there is no file to
// delete.
bool IconList::deleteIcon(const QString& key)
{
    const InstanceIcon* found = icon(key);
    if (!found || !found->has(IconSourceType::File))
        return false;
    return FS::deletePath(found->images[static_cast<std::size_t>(IconSourceType::File)].filename);
}

// Returns an empty pointer when the icon has no file. Otherwise the task is already started when
// the caller gets it.
Task::Ptr IconList::trashIcon(const QString& key)
{
    const InstanceIcon* found = icon(key);
    if (!found || !found->has(IconSourceType::File))
        return {};
    auto task = InstanceServices::get()->makeTrashTask(
        { { found->images[static_cast<std::size_t>(IconSourceType::File)].filename } });
    // Connected before start(), so that a task which finishes at once is still released. The raw
    // pointer serves only for comparison; an owning pointer stored in the task's own connection
    // would keep the task alive.
    connect(task.get(), &Task::finished, this, [this, raw = task.get()] {
        m_trashes.removeIf([raw](const Task::Ptr& held) { return held.get() == raw; });
    });
    // Holds the task until it finishes, even if the caller drops the returned pointer.
    m_trashes.append(task);
    task->start();
    return task;
}

void IconList::saveIcon(const QString& key, const QString& path, const char* format) const
{
    // QIcon may return a smaller pixmap than the 128 by 128 asked for, but does not scale an image
    // up. An unknown key saves the fallback of getIcon().
    const QPixmap pixmap = getIcon(key).pixmap(QSize(128, 128), QIcon::Normal, QIcon::Off);
    pixmap.save(path, format);
}

int IconList::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent, which is a row, has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_icons.size());
}

QVariant IconList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_icons.size())
        return {};
    const InstanceIcon& icon = m_icons[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return icon.name();
    case Qt::DecorationRole:
        return icon.icon();
    case Qt::UserRole:
        // The key, not the display name, is what getIcon(), deleteIcon() and the other lookups
        // take.
        return icon.key;
    default:
        return {};
    }
}

Qt::ItemFlags IconList::flags(const QModelIndex& index) const
{
    // The flag is set for an invalid index as well, so files can be dropped on the empty area of a
    // view.
    return QAbstractListModel::flags(index) | Qt::ItemIsDropEnabled;
}

QStringList IconList::mimeTypes() const
{
    return { QStringLiteral("text/uri-list") };
}

Qt::DropActions IconList::supportedDropActions() const
{
    return Qt::CopyAction;
}

// The drop position is ignored, since rows come from scanning the folder. True means the drop was
// accepted, not that a file was copied: URLs that are not local are skipped, and installIcon() may
// still refuse a file.
bool IconList::dropMimeData(const QMimeData* data, Qt::DropAction action, int, int, const QModelIndex&)
{
    if (action == Qt::IgnoreAction)
        return true;
    if (!data)
        return false;
    if (!(action & supportedDropActions()))
        return false;
    if (!data->hasUrls())
        return false;
    QStringList files;
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    installIcons(files);
    return true;
}
