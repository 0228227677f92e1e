/*
 * Sorts a folder model's rows by modification time and filters out rows that are still waiting to
 * be let in. Large insertions are split: the first batch passes at once, the rest is held back and
 * released by a zero-interval timer that restarts until none is left. Cached times and held-back
 * rows are both keyed by the source index's internal pointer, so entries must be dropped before
 * the folder model frees or reuses it.
 */
#include "ui/pages/instance/screenshots/NewestFirstModel.h"

#include <QDateTime>
#include <QFileSystemModel>

NewestFirstModel::NewestFirstModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    // Digits compare as numbers, so "shot2" comes before "shot10".
    m_names.setNumericMode(true);
    m_names.setCaseSensitivity(Qt::CaseInsensitive);
    // lessThan() puts older files first; descending order turns that round.
    sort(0, Qt::DescendingOrder);
    m_admit.setSingleShot(true);
    m_admit.setInterval(0);
    connect(&m_admit, &QTimer::timeout, this, &NewestFirstModel::admitNext);
}

void NewestFirstModel::setSourceModel(QAbstractItemModel* source)
{
    // Only the connections made here are cut; the base class handles its own.
    for (const auto& connection : std::as_const(m_watching))
        disconnect(connection);
    m_watching.clear();
    m_modified.clear();
    m_heldBack.clear();
    m_arrivals.clear();
    m_admit.stop();
    m_files = qobject_cast<QFileSystemModel*>(source);
    if (m_files) {
        // Connected before the proxy's own handlers, so those read fresh times.
        m_watching << connect(m_files, &QAbstractItemModel::rowsInserted, this, &NewestFirstModel::forgetRows)
                   << connect(m_files, &QAbstractItemModel::rowsInserted, this, &NewestFirstModel::rowsArrived)
                   << connect(m_files, &QAbstractItemModel::rowsAboutToBeRemoved, this, &NewestFirstModel::forgetRows)
                   << connect(m_files, &QAbstractItemModel::rowsAboutToBeRemoved, this, &NewestFirstModel::rowsLeaving)
                   << connect(m_files, &QAbstractItemModel::dataChanged, this,
                              [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                                  forgetRows(topLeft.parent(), topLeft.row(), bottomRight.row());
                              })
                   << connect(m_files, &QAbstractItemModel::modelAboutToBeReset, this,
                              [this] {
                                  m_modified.clear();
                                  m_heldBack.clear();
                                  m_arrivals.clear();
                              })
                   // The folder model announces no change of the row: its
                   // place among files of the same time is found again.
                   << connect(m_files, &QFileSystemModel::fileRenamed, this, &NewestFirstModel::invalidate,
                              Qt::QueuedConnection);
    }
    // Comes last: the base class may sort and filter at once, which needs m_files set and the old
    // source's state cleared.
    QSortFilterProxyModel::setSourceModel(source);
}

void NewestFirstModel::forgetRows(const QModelIndex& parent, int first, int last)
{
    // Spares a large first listing the walk over its rows while no time has been cached.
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
    // m_files is null for any source other than a QFileSystemModel.
    if (!m_files)
        return QSortFilterProxyModel::lessThan(left, right);
    const qint64 leftTime = modified(left);
    const qint64 rightTime = modified(right);
    if (leftTime != rightTime)
        return leftTime < rightTime;
    return m_names.compare(m_files->fileName(left), m_files->fileName(right)) < 0;
}

void NewestFirstModel::rowsArrived(const QModelIndex& parent, int first, int last)
{
    // With nothing waiting, up to 250 rows pass whole. For rows 0 to 999 the difference is 999, so
    // 0 to 249 pass and 250 to 999 are held back, to be let in over three timer turns.
    if (m_heldBack.isEmpty() && last - first < admitBatch)
        return;
    // The first batch goes in with the change itself, unless others wait.
    const int from = m_heldBack.isEmpty() ? first + admitBatch : first;
    for (int row = from; row <= last; ++row) {
        const void* key = m_files->index(row, 0, parent).internalPointer();
        m_heldBack.insert(key);
        m_arrivals.append(key);
    }
    if (!m_admit.isActive())
        m_admit.start();
}

void NewestFirstModel::rowsLeaving(const QModelIndex& parent, int first, int last)
{
    // A handle freed here may come back for another file.
    for (int row = first; row <= last && !m_heldBack.isEmpty(); ++row)
        m_heldBack.remove(m_files->index(row, 0, parent).internalPointer());
}

void NewestFirstModel::admitNext()
{
    int admitted = 0;
    qsizetype taken = 0;
    while (taken < m_arrivals.size() && admitted < admitBatch) {
        // Handles of rows that have left are no longer in the set, so they use up no place in the
        // batch.
        if (m_heldBack.remove(m_arrivals.at(taken)))
            ++admitted;
        ++taken;
    }
    m_arrivals.remove(0, taken);
    // Whatever is left in the list then belongs to rows already gone.
    if (m_heldBack.isEmpty())
        m_arrivals.clear();
    // One refilter covers the whole batch; the proxy then inserts the newly accepted rows at their
    // sorted places.
    if (admitted > 0)
        invalidateRowsFilter();
    if (!m_heldBack.isEmpty())
        m_admit.start();
}

bool NewestFirstModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // The usual case, kept cheap because the proxy asks for every source row.
    if (m_heldBack.isEmpty() || !m_files)
        return true;
    return !m_heldBack.contains(m_files->index(sourceRow, 0, sourceParent).internalPointer());
}
