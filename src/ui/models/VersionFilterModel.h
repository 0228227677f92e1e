#pragma once

#include <QSortFilterProxyModel>

class VersionProxyModel;

// Sorts a version list newest first (by its "sort" role) and keeps the rows
// that match the search text and the role filters of its VersionProxyModel.
class VersionFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit VersionFilterModel(VersionProxyModel* parent);

    // The proxy calls it after its search text or filters change.
    using QSortFilterProxyModel::invalidateFilter;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    VersionProxyModel* m_parent;
};
