/*
 * Presents a version list as a table through an inner filter model that sorts and filters. Rows
 * match the filter model's one to one, while columns exist only here: each cell reads column 0 of
 * its row with the role of its column kind. Setters store the search text or filters and then
 * invalidate the filter model, which reads them back from this object. The resulting row changes
 * return as signals and are passed on as this model's own.
 */
#include "ui/models/VersionProxyModel.h"

#include "meta/BaseVersionList.h"
#include "meta/MetaVersionList.h"
#include "ui/models/VersionFilterModel.h"

#include <QDate>
#include <QIcon>
#include <QPixmap>
#include <QPixmapCache>
#include <QTextDocument>

namespace {

// Holds the role a cell reads and its header texts. The texts are only marked for translation
// here; headerData translates them at each call.
struct ColumnInfo {
    int role;
    const char* header;
    const char* toolTip;
};

constexpr int TimeRole = Meta::VersionList::TimeRole;

// Indexed by VersionProxyModel::Column.
const ColumnInfo columnInfo[] = {
    { BaseVersionList::VersionRole, QT_TRANSLATE_NOOP("VersionProxyModel", "Version"),
      QT_TRANSLATE_NOOP("VersionProxyModel", "The name of the version.") },
    { BaseVersionList::ArchitectureRole, QT_TRANSLATE_NOOP("VersionProxyModel", "Architecture"),
      QT_TRANSLATE_NOOP("VersionProxyModel", "CPU Architecture") },
    { BaseVersionList::PathRole, QT_TRANSLATE_NOOP("VersionProxyModel", "Path"),
      QT_TRANSLATE_NOOP("VersionProxyModel", "Filesystem path to this version") },
    { BaseVersionList::JavaNameRole, QT_TRANSLATE_NOOP("VersionProxyModel", "Java Name"),
      QT_TRANSLATE_NOOP("VersionProxyModel", "The alternative name of the Java version") },
    { BaseVersionList::JavaMajorRole, QT_TRANSLATE_NOOP("VersionProxyModel", "Major Version"),
      QT_TRANSLATE_NOOP("VersionProxyModel", "The Java major version") },
    { TimeRole, QT_TRANSLATE_NOOP("VersionProxyModel", "Released"),
      QT_TRANSLATE_NOOP("VersionProxyModel", "Release date of this version") },
    { BaseVersionList::BranchRole, QT_TRANSLATE_NOOP("VersionProxyModel", "Branch"),
      QT_TRANSLATE_NOOP("VersionProxyModel", "The version's branch") },
    { BaseVersionList::TypeRole, QT_TRANSLATE_NOOP("VersionProxyModel", "Type"),
      QT_TRANSLATE_NOOP("VersionProxyModel", "The version's type") },
};

// Keeps recommended and plain names aligned; built once per process.
QPixmap placeholderPixmap()
{
    static const QString key = QStringLiteral("placeholder");
    QPixmap pixmap;
    // The cache may drop entries when it is full; the pixmap is then built again.
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

// A tool tip that shows the list's text as it stands: text that Qt would take
// for rich text (an <img> it would load, markup) is escaped first.
QString plainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Gives HTML that displays the original characters, so "<b>x" appears with its tag visible.
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

}  // namespace

VersionProxyModel::VersionProxyModel(QObject* parent) : QAbstractProxyModel(parent)
{
    m_filterModel = new VersionFilterModel(this);
    connect(m_filterModel, &QAbstractItemModel::dataChanged, this, &VersionProxyModel::sourceDataChanged);
    connect(m_filterModel, &QAbstractItemModel::rowsAboutToBeInserted, this,
            &VersionProxyModel::sourceRowsAboutToBeInserted);
    connect(m_filterModel, &QAbstractItemModel::rowsInserted, this, &VersionProxyModel::sourceRowsInserted);
    connect(m_filterModel, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &VersionProxyModel::sourceRowsAboutToBeRemoved);
    connect(m_filterModel, &QAbstractItemModel::rowsRemoved, this, &VersionProxyModel::sourceRowsRemoved);
    connect(m_filterModel, &QAbstractItemModel::modelAboutToBeReset, this, &VersionProxyModel::sourceAboutToBeReset);
    connect(m_filterModel, &QAbstractItemModel::modelReset, this, &VersionProxyModel::sourceReset);
    // The qualified call bypasses the override below, which would treat the filter model as a
    // foreign model and show nothing.
    QAbstractProxyModel::setSourceModel(m_filterModel);
}

// Filters, search text and installed version are kept when the list changes.
void VersionProxyModel::setSourceModel(QAbstractItemModel* model)
{
    auto* list = qobject_cast<BaseVersionList*>(model);
    m_columns.clear();
    if (list) {
        m_roles = list->providesRoles();
        // Relies on the enum having no gaps and on the table having the same order. A list with
        // version, time and type roles gives Version, Released, Type, so column 1 is then
        // Released.
        for (int column = Version; column <= Type; ++column) {
            if (m_roles.contains(columnInfo[column].role))
                m_columns.append(Column(column));
        }
        m_hasRecommended = m_roles.contains(BaseVersionList::RecommendedRole);
        m_hasLatest = m_roles.contains(BaseVersionList::LatestRole);
    } else {
        m_roles.clear();
        m_hasRecommended = false;
        m_hasLatest = false;
    }
    // The filter model announces a reset, which views follow to the new columns.
    m_filterModel->setSourceModel(list);
}

QModelIndex VersionProxyModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex VersionProxyModel::parent(const QModelIndex&) const
{
    return {};
}

int VersionProxyModel::rowCount(const QModelIndex& parent) const
{
    // The filter model has no source before the first list is set or after a model of another type
    // was passed.
    if (parent.isValid() || !m_filterModel->sourceModel())
        return 0;
    return m_filterModel->rowCount();
}

int VersionProxyModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QModelIndex VersionProxyModel::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid())
        return {};
    // The source is the filter model, not the list itself. All cells of a row share its column 0,
    // so mapping there and back always ends in column 0.
    return m_filterModel->index(proxyIndex.row(), 0);
}

QModelIndex VersionProxyModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    return index(sourceIndex.row(), 0);
}

QVariant VersionProxyModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    const Column kind = m_columns.at(index.column());
    const QModelIndex source = mapToSource(index);
    switch (role) {
        case Qt::DisplayRole: {
            if (kind == Version) {
                const QString text = source.data(BaseVersionList::VersionRole).toString();
                // The label is added for display only. VersionRole still returns the plain text,
                // which indexOfVersion needs.
                if (text == m_currentVersion)
                    return tr("%1 (installed)").arg(text);
                return text;
            }
            if (kind == Released)
                return source.data(TimeRole).toDate();
            return source.data(columnInfo[kind].role);
        }
        case Qt::DecorationRole: {
            if (kind != Version || !m_hasRecommended)
                return {};
            // Recommended is tested first, so a version that is both gets the star.
            if (source.data(BaseVersionList::RecommendedRole).toBool())
                return QIcon::fromTheme(QStringLiteral("star"));
            if (m_hasLatest && source.data(BaseVersionList::LatestRole).toBool())
                return QIcon::fromTheme(QStringLiteral("bug"));
            return placeholderPixmap();
        }
        case Qt::ToolTipRole: {
            if (kind == Version && m_hasRecommended) {
                if (source.data(BaseVersionList::RecommendedRole).toBool())
                    return tr("Recommended");
                if (m_hasLatest && source.data(BaseVersionList::LatestRole).toBool())
                    return tr("Latest");
            }
            // Reached by unmarked versions and by the cells of all other columns.
            return plainToolTip(source.data(BaseVersionList::VersionIdRole).toString());
        }
        default:
            // Passes on just the roles the list declares, with the same answer in each column of a
            // row.
            if (m_roles.contains(role))
                return source.data(role);
            return {};
    }
}

QVariant VersionProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    // The table is indexed by column kind, not by section, because columns without a role are left
    // out.
    const ColumnInfo& info = columnInfo[m_columns.at(section)];
    if (role == Qt::DisplayRole)
        return tr(info.header);
    if (role == Qt::ToolTipRole)
        return tr(info.toolTip);
    return {};
}

void VersionProxyModel::setFilter(int role, FilterFunction filter)
{
    // One filter per role: a second one replaces the first. The function must not be empty, since
    // calling an empty std::function throws.
    m_filters.insert(role, std::move(filter));
    m_filterModel->invalidateFilter();
}

void VersionProxyModel::clearFilters()
{
    m_filters.clear();
    // The search text goes too, so a single invalidation brings back all rows.
    m_search.clear();
    m_filterModel->invalidateFilter();
}

void VersionProxyModel::setSearch(const QString& text)
{
    m_search = text;
    m_filterModel->invalidateFilter();
}

void VersionProxyModel::setCurrentVersion(const QString& version)
{
    m_currentVersion = version;
}

QModelIndex VersionProxyModel::recommendedIndex() const
{
    if (!m_roles.contains(BaseVersionList::RecommendedRole))
        return index(0, 0);
    // Stays 0 when the role is provided but no visible row is marked. On an empty model index(0,
    // 0) fails its range check and is invalid.
    int found = 0;
    for (int row = 0; row < rowCount(); ++row) {
        if (data(index(row, 0), BaseVersionList::RecommendedRole).toBool())
            found = row;
    }
    return index(found, 0);
}

// Compares exactly and sees visible rows only, so a version hidden by a filter is not found. With
// duplicates the last row wins.
QModelIndex VersionProxyModel::indexOfVersion(const QString& version) const
{
    int found = -1;
    for (int row = 0; row < rowCount(); ++row) {
        if (data(index(row, 0), BaseVersionList::VersionRole).toString() == version)
            found = row;
    }
    return found < 0 ? QModelIndex() : index(found, 0);
}

void VersionProxyModel::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    if (topLeft.parent() != bottomRight.parent())
        return;
    // Widened to all columns, since each is derived from the one source column.
    emit dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), columnCount() - 1));
}

void VersionProxyModel::sourceAboutToBeReset()
{
    beginResetModel();
}

void VersionProxyModel::sourceReset()
{
    endResetModel();
}

void VersionProxyModel::sourceRowsAboutToBeInserted(const QModelIndex& parent, int first, int last)
{
    // Row numbers pass unchanged because both models have the same rows. Begin has to run before
    // the filter model changes and end after it, hence the two slots for each change.
    beginInsertRows(parent, first, last);
}

void VersionProxyModel::sourceRowsInserted(const QModelIndex&, int, int)
{
    endInsertRows();
}

void VersionProxyModel::sourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last)
{
    // Rows that a new filter or search text hides also arrive here as removals.
    beginRemoveRows(parent, first, last);
}

void VersionProxyModel::sourceRowsRemoved(const QModelIndex&, int, int)
{
    endRemoveRows();
}
