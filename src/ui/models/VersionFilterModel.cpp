/*
 * Decides which versions are shown and in what order. It keeps no search text or filters of its
 * own but reads them from the VersionProxyModel for each row.
 */
#include "ui/models/VersionFilterModel.h"

#include "meta/BaseVersionList.h"
#include "meta/MetaVersionList.h"
#include "ui/models/VersionProxyModel.h"

VersionFilterModel::VersionFilterModel(VersionProxyModel* parent) : QSortFilterProxyModel(parent), m_parent(parent)
{
    setSortRole(Meta::VersionList::SortRole);
    // Set once: dynamic sorting, on by default, also orders rows that arrive later.
    sort(0, Qt::DescendingOrder);
}

bool VersionFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    const QString& search = m_parent->search();
    if (!search.isEmpty() &&
        !row.data(BaseVersionList::VersionRole).toString().contains(search, Qt::CaseInsensitive))
        return false;
    // A row has to pass every filter.
    const auto& filters = m_parent->filters();
    for (auto filter = filters.cbegin(); filter != filters.cend(); ++filter) {
        if (!filter.value()(row.data(filter.key()).toString()))
            return false;
    }
    return true;
}
