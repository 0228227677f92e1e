#include "ui/pages/instance/screenshots/NewestFirstModel.h"

#include <QDateTime>
#include <QFileSystemModel>

NewestFirstModel::NewestFirstModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    m_names.setNumericMode(true);
    m_names.setCaseSensitivity(Qt::CaseInsensitive);
    sort(0, Qt::DescendingOrder);
}

void NewestFirstModel::setSourceModel(QAbstractItemModel* source)
{
    for (const auto& connection : std::as_const(m_watching))
        disconnect(connection);
    m_watching.clear();
    m_modified.clear();
    m_files = qobject_cast<QFileSystemModel*>(source);
    if (m_files) {
        // Connected before the proxy's own handlers, so those read fresh times.
        m_watching << connect(m_files, &QAbstractItemModel::rowsInserted, this, &NewestFirstModel::forgetRows)
                   << connect(m_files, &QAbstractItemModel::rowsAboutToBeRemoved, this, &NewestFirstModel::forgetRows)
                   << connect(m_files, &QAbstractItemModel::dataChanged, this,
                              [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                                  forgetRows(topLeft.parent(), topLeft.row(), bottomRight.row());
                              })
                   << connect(m_files, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_modified.clear(); })
                   // The folder model announces no change of the row: its
                   // place among files of the same time is found again.
                   << connect(m_files, &QFileSystemModel::fileRenamed, this, &NewestFirstModel::invalidate,
                              Qt::QueuedConnection);
    }
    QSortFilterProxyModel::setSourceModel(source);
}

void NewestFirstModel::forgetRows(const QModelIndex& parent, int first, int last)
{
    if (m_modified.isEmpty())
        return;
    for (int row = first; row <= last; ++row)
        m_modified.remove(m_files->index(row, 0, parent).internalPointer());
}

qint64 NewestFirstModel::modified(const QModelIndex& source) const
{
    const void* key = source.internalPointer();
    auto known = m_modified.constFind(key);
    if (known == m_modified.cend())
        known = m_modified.insert(key, m_files->lastModified(source).toMSecsSinceEpoch());
    return *known;
}

bool NewestFirstModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (!m_files)
        return QSortFilterProxyModel::lessThan(left, right);
    const qint64 leftTime = modified(left);
    const qint64 rightTime = modified(right);
    if (leftTime != rightTime)
        return leftTime < rightTime;
    return m_names.compare(m_files->fileName(left), m_files->fileName(right)) < 0;
}
