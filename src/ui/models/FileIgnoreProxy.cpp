/*
 * Tracks which entries of a folder tree stay out of an export and shows that choice as check
 * boxes. A click arrives in setData, setCheckState edits the blocked tree, and notifyCheckStates
 * makes views read the states again; data stores no state but derives it from the tree at each
 * read. Ignored entries are a separate group: the row filter hides them, while blocked ones stay
 * visible so they can be checked again. Exports ask isExcluded or a function from exclusionFilter,
 * which join both groups. Paths are compared relative to the root, and check states need a
 * QFileSystemModel as source.
 */
#include "ui/models/FileIgnoreProxy.h"

#include "core/AtomicSave.h"
#include "core/DataFile.h"
#include "core/FileSystem.h"
#include "core/StringUtils.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QStack>

namespace {

// QFileSystemModel has name, size, type and date in columns 0 to 3. Hiding the last two leaves 0
// and 1 with the same numbers in the proxy.
constexpr int TypeColumn = 2;
constexpr int DateColumn = 3;

// A free function, so the copied filter can use it without the proxy. Names and endings are
// compared with the last path component alone, at any depth; the path tree also takes in what lies
// below its entries.
bool ignoredBy(const QString& name, const QString& relative, const QStringList& names, const QStringList& suffixes,
               const PathPrefixTree& paths)
{
    if (names.contains(name))
        return true;
    // Case matters here, and an empty ending would match every name.
    for (const QString& suffix : suffixes) {
        if (name.endsWith(suffix))
            return true;
    }
    return paths.covers(relative);
}

}  // namespace

FileIgnoreProxy::FileIgnoreProxy(QString root, QObject* parent) : QSortFilterProxyModel(parent), m_root(std::move(root))
{}

Qt::ItemFlags FileIgnoreProxy::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const QModelIndex source = mapToSource(index);
    Qt::ItemFlags result = sourceModel() ? sourceModel()->flags(source) : Qt::NoItemFlags;
    if (index.column() == 0) {
        result |= Qt::ItemIsUserCheckable;
        // The flag only announces that a third state is possible; checkState decides when it
        // shows.
        if (sourceModel() && sourceModel()->hasChildren(source))
            result |= Qt::ItemIsAutoTristate;
    }
    return result;
}

QVariant FileIgnoreProxy::data(const QModelIndex& index, int role) const
{
    const QModelIndex source = mapToSource(index);
    if (index.column() == 0 && role == Qt::CheckStateRole) {
        auto* fsm = qobject_cast<QFileSystemModel*>(sourceModel());
        // An empty value means the view draws no check box.
        if (!fsm || !source.isValid())
            return {};
        return checkState(relativePath(fsm->filePath(source)));
    }
    if (!source.isValid())
        return {};
    return source.data(role);
}

bool FileIgnoreProxy::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (index.column() == 0 && role == Qt::CheckStateRole)
        return setCheckState(index, value.toInt());
    if (!sourceModel())
        return false;
    return sourceModel()->setData(mapToSource(index), value, role);
}

QString FileIgnoreProxy::relativePath(const QString& absolutePath) const
{
    // With root "/i", "/i/mods/a.jar" becomes "mods/a.jar". The trees hold keys of this form, so a
    // path has to pass through here before a lookup.
    return QDir(m_root).relativeFilePath(absolutePath);
}

Qt::CheckState FileIgnoreProxy::checkState(const QString& relative) const
{
    // The covering test has to come first, because a blocked entry is also a node of the tree and
    // would otherwise show as partial. With only "mods/a.jar" blocked, that file is Unchecked,
    // "mods" is PartiallyChecked and "saves" is Checked.
    if (!m_blocked.coveringPath(relative).isNull())
        return Qt::Unchecked;
    if (m_blocked.exists(relative))
        return Qt::PartiallyChecked;
    return Qt::Checked;
}

bool FileIgnoreProxy::setCheckState(const QModelIndex& index, int state)
{
    auto* fsm = qobject_cast<QFileSystemModel*>(sourceModel());
    if (!fsm)
        return false;
    const QString target = relativePath(fsm->filePath(mapToSource(index)));
    if (state == Qt::Unchecked) {
        // Inserting drops paths blocked separately below the target, so one entry stands for the
        // whole folder.
        m_blocked.insert(target).clear();
    } else if (state == Qt::PartiallyChecked || state == Qt::Checked) {
        // remove succeeds for a blocked target and for a folder with blocked entries below it,
        // which are all freed. It fails when the tree has no such node: then either a folder above
        // blocks the target, or the target is checked already and uncoverTarget returns at once.
        if (!m_blocked.remove(target))
            uncoverTarget(target);
    } else {
        return true;
    }
    notifyCheckStates(index);
    return true;
}

// The target is unchecked because a folder above it is: that folder stops being
// blocked, and every loaded entry under it that is not on the way down to the
// target (or inside it) is blocked on its own instead.
void FileIgnoreProxy::uncoverTarget(const QString& target)
{
    const QString cover = m_blocked.coveringPath(target);
    if (cover.isNull())
        return;
    qDebug() << "Blocked by cover" << cover;
    // While the cover is in the set, it would cover the target too. Blocking entries below it
    // later recreates its node uncontained, which shows as partially checked.
    m_blocked.remove(cover);

    // setCheckState, the one caller, has already returned if the source is not a QFileSystemModel.
    auto* fsm = qobject_cast<QFileSystemModel*>(sourceModel());
    // Whole components: "mods/ab" is not on the way to "mods/abc".
    const auto onTheWay = [&target](const QString& rel) {
        return target == rel || target.startsWith(rel + u'/');
    };
    // With cover "mods" and the file "mods/x/a.jar" as target, the first pass blocks "mods/b.jar"
    // and pushes "mods/x"; the second blocks "mods/x/c.jar" and pushes the file, which has no
    // rows. The walk uses source rows, so entries hidden by the filter are blocked as well.
    QStack<QModelIndex> folders;
    folders.push(fsm->index(FS::combinePath(m_root, cover)));
    while (!folders.isEmpty()) {
        const QModelIndex folder = folders.pop();
        for (int row = 0;; ++row) {
            const QModelIndex child = fsm->index(row, 0, folder);
            if (!child.isValid())
                break;
            const QString rel = relativePath(fsm->filePath(child));
            if (onTheWay(rel))
                folders.push(child);
            else
                m_blocked.insert(rel);
        }
    }
}

// A change can turn folders above partial and alters what lies below, so both directions are
// announced. Loaded siblings need no signal: uncovering blocks them one by one, and they stay
// unchecked.
void FileIgnoreProxy::notifyCheckStates(const QModelIndex& index)
{
    const QList<int> roles{ Qt::CheckStateRole };
    emit dataChanged(index, index, roles);
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        emit dataChanged(up, up, roles);
    QStack<QModelIndex> folders;
    folders.push(index);
    while (!folders.isEmpty()) {
        const QModelIndex folder = folders.pop();
        for (int row = 0;; ++row) {
            const QModelIndex child = this->index(row, 0, folder);
            if (!child.isValid())
                break;
            emit dataChanged(child, child, roles);
            folders.push(child);
        }
    }
}

bool FileIgnoreProxy::isIgnored(const QFileInfo& file) const
{
    // absoluteFilePath does not resolve symbolic links, so a link is judged by its place in the
    // folder, not by its target.
    return ignoredBy(file.fileName(), relativePath(file.absoluteFilePath()), m_ignoredNames, m_ignoredSuffixes,
                     m_ignoredPaths);
}

bool FileIgnoreProxy::isExcluded(const QFileInfo& file) const
{
    // Asks covers, not exists: a partially checked folder is not excluded, since files below it
    // may still be wanted.
    return m_blocked.covers(relativePath(file.absoluteFilePath())) || isIgnored(file);
}

std::function<bool(const QFileInfo&)> FileIgnoreProxy::exclusionFilter() const
{
    // Copies: the view may change the proxy's sets while a worker walks.
    return [root = m_root, blocked = m_blocked, names = m_ignoredNames, suffixes = m_ignoredSuffixes,
            paths = m_ignoredPaths](const QFileInfo& file) {
        // Works from the captured root instead of calling relativePath, so the function never
        // touches the proxy and may outlive it.
        const QString relative = QDir(root).relativeFilePath(file.absoluteFilePath());
        return blocked.covers(relative) || ignoredBy(file.fileName(), relative, names, suffixes, paths);
    };
}

bool FileIgnoreProxy::hasBlockedChildren(const QModelIndex& index) const
{
    auto* fsm = qobject_cast<QFileSystemModel*>(sourceModel());
    if (!fsm)
        return false;
    // A node without children is itself blocked, so blocking "mods" gives false for "mods", while
    // blocking "mods/a.jar" gives true.
    const PathPrefixTree* node = m_blocked.find(relativePath(fsm->filePath(mapToSource(index))));
    return node && !node->children().isEmpty();
}

void FileIgnoreProxy::setBlockedPaths(const QStringList& paths)
{
    // Any row may change its state, so the model is reset instead of announcing single entries.
    beginResetModel();
    m_blocked.clear();
    for (const QString& path : paths)
        m_blocked.insert(path);
    endResetModel();
}

void FileIgnoreProxy::loadBlockedPathsFromFile(const QString& fileName)
{
    // Never a pipe or a device that would hold the window up.
    const auto read = FS::readDataFile(fileName);
    if (!read)
        return;
    // Line feeds only: a carriage return stays part of its path.
    setBlockedPaths(QString::fromUtf8(*read).split(u'\n', Qt::SkipEmptyParts));
}

void FileIgnoreProxy::saveBlockedPathsToFile(const QString& fileName)
{
    // No line feed follows the last path; loading skips empty lines, so either form reads back the
    // same.
    const QByteArray content = m_blocked.toStringList().join(u'\n').toUtf8();
    // The same choice again leaves the file alone.
    if (const auto current = FS::readDataFile(fileName); current && *current == content)
        return;
    if (const auto written = FS::saveFile(fileName, content); !written)
        qWarning().noquote() << written.error();
}

bool FileIgnoreProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    auto* fsm = qobject_cast<QFileSystemModel*>(sourceModel());
    if (!fsm)
        return true;
    // Blocked entries play no part here.
    return !isIgnored(fsm->fileInfo(fsm->index(sourceRow, 0, sourceParent)));
}

bool FileIgnoreProxy::filterAcceptsColumn(int sourceColumn, const QModelIndex&) const
{
    return sourceColumn != TypeColumn && sourceColumn != DateColumn;
}

bool FileIgnoreProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    auto* fsm = qobject_cast<QFileSystemModel*>(sourceModel());
    if (!fsm)
        return QSortFilterProxyModel::lessThan(left, right);
    // QSortFilterProxyModel sorts descending by calling lessThan with the two sides swapped, so
    // answers that must not flip depend on the sort order.
    const QFileInfo leftInfo = fsm->fileInfo(left);
    const QFileInfo rightInfo = fsm->fileInfo(right);
    const bool ascending = sortOrder() == Qt::AscendingOrder;
    // Folders first whichever way the view sorts.
    if (!leftInfo.isDir() && rightInfo.isDir())
        return !ascending;
    if (leftInfo.isDir() && !rightInfo.isDir())
        return ascending;

    const auto byName = [&] { return naturalCompare(leftInfo.fileName(), rightInfo.fileName(), Qt::CaseInsensitive); };
    switch (sortColumn()) {
        case 0:
            return byName() < 0;
        case 1: {
            const bool bothFolders = leftInfo.isDir() && rightInfo.isDir();
            // Folder sizes say nothing useful here, so two folders are ordered by name.
            if (leftInfo.size() != rightInfo.size() && !bothFolders)
                return leftInfo.size() < rightInfo.size();
            // Ties keep ascending name order after the view reverses the order.
            return ascending ? byName() < 0 : -byName() < 0;
        }
        default:
            return QSortFilterProxyModel::lessThan(left, right);
    }
}
